/*
 * Turns stored settings into what the menu shows, and clicks back into stored settings. Awake
 * chooses the opening panel and the sound state; Start runs later and may replace that panel to
 * serve a gun request. EnablePanel is the usual route between panels and re-reads the unlock flags
 * and balances each time, so changes made elsewhere appear at the next switch. A level or mode
 * click stores LevelSelected, and SaveLevel or SaveMode then loads the gameplay scene, so the
 * choice has to be stored before the load.
 */
#include "game/menu/menu_manager.h"

#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "game/flow/keys.h"
#include "game/flow/load_level_selection.h"
#include "game/flow/sound_rule.h"
#include "game/services/ads_manager.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/log/log.h"
#include "platform/engine/platform_services/application.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/settings/settings.h"
#include "platform/engine/ui/event_system.h"
#include "platform/kits/typewriter/type_text.h"
#include "platform/services/services.h"

using engine::GameObject;
using engine::Image;
using engine::Settings;

namespace {

/// The Image on a button object; a script error (the callback ends) when it has none.
Image& ImageOf(const GameObject& object) {
    Image* image = object.TryGetComponent<Image>();
    if (!image) engine::ThrowScriptError(fmt::format("\"{}\" has no Image", object.Path()));
    return *image;
}

// Children are found by position, so reordering them under a button in the scene changes which
// look or marker is switched.
GameObject& Child(const GameObject& object, int index) {
    return object.transform.GetChild(index).gameObject;
}

/// keys::Unlocked with a button's object name in place of the number, as the menu reads the flags.
std::string UnlockedKeyOf(std::string_view buttonName) {
    // A button named "3" gives "3Unlocked".
    return fmt::format("{}Unlocked", buttonName);
}

/// Shows the "current level" look on a button: its image, its first child's image and a marker child.
void MarkCurrent(const GameObject& button, engine::Color own, engine::Color firstChild, int markerChild) {
    ImageOf(button).color = own;
    ImageOf(Child(button, 0)).color = firstChild;
    Child(button, markerChild).SetActive(true);
}

} // namespace

// --- Lifecycle ------------------------------------------------------------------------------------------

void MenuManager::Awake() {
    levelno = 1;
    // The delayed call in Start runs on game time; a time scale left at 0 by an earlier scene
    // would hold it up.
    engine::Time::SetTimeScale(1);
    EnablePanel(0);
    // The flag's owner must exist by now, either placed in this scene or surviving from an earlier
    // one, since the result is used without a check.
    if (LoadLevelSelection::Find()->loadLevel) EnablePanel(1);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // Storing the default on the first run means later readers find a value, whatever default they
    // pass themselves.
    if (!Settings::HasKey(keys::Audio)) Settings::SetString(keys::Audio, keys::words::On);
    std::string audio = Settings::GetString(keys::Audio, keys::words::On);
    ApplySoundSetting(audio);
    // The icon must match the setting from the start, because AudioControl decides which way to
    // switch by looking at the sprite.
    ImageOf(*Sound).sprite = audio != keys::words::On ? SoundOff : SoundOn;
}

void MenuManager::Start() {
    // The value 1 is a pending request and 2 a served one; a missing key reads as 0 and leaves the
    // panel chosen in Awake.
    if (Settings::GetInt(keys::gunpanal, 0) == 1) {
        // Only the panels named here; the other refresh steps of EnablePanel do not run.
        PanelRefrences[0]->SetActive(false);
        PanelRefrences[1]->SetActive(false);
        PanelRefrences[2]->SetActive(false);
        PanelRefrences[3]->SetActive(true);
        PanelRefrences[4]->SetActive(false);
        // Leaving the menu sooner cancels it with this component, so the request is served again next visit.
        Invoke("gunpanalinvok", 7);
    }
    AdsManager::Instance()->ShowBannerAtLEFT();
}

// --- Panels and refresh steps ---------------------------------------------------------------------------

void MenuManager::EnablePanel(int index) {
    ChaptersStatus();
    LevelStatus();
    UpdateShop();
    // Hiding everything first means the caller need not know which panel was open. The index must
    // be a valid position in the list.
    for (auto& panel : PanelRefrences)
        panel->SetActive(false);
    PanelRefrences[index]->SetActive(true);
}

void MenuManager::ChaptersStatus() {
    // The presence of the flag decides, not its value: a stored 0 would unlock the chapter too.
    for (auto& chapter : Chapter_Objects)
        chapter->interactable = Settings::HasKey(UnlockedKeyOf(chapter->gameObject.Name()));
}

void MenuManager::LevelStatus() {
    // Restarted on every refresh and raised once per unlocked button, so repeated calls do not
    // accumulate. With buttons "2", "3" and "4" and flags for 2 and 3, it ends at 3, the number of
    // the highest open level.
    levelno = 1;
    for (auto& ref : Level_Objects) {
        engine::Button& button = *ref;
        const GameObject& object = button.gameObject;
        if (Settings::HasKey(UnlockedKeyOf(object.Name()))) {
            Child(object, 0).SetActive(true);
            Child(object, 1).SetActive(false);
            button.interactable = true;
            ImageOf(object).color = UnLockColor;
            // This is a count, not the button's own number. It equals the highest open level only
            // when levels are unlocked in order and the list is sorted by number.
            ++levelno;
        } else {
            Child(object, 1).SetActive(true);
            Child(object, 0).SetActive(false);
            button.interactable = false;
            ImageOf(object).color = LockColor;
        }
        // Inside the loop: with no level buttons the survival button keeps its scene state.
        Servival->interactable = Settings::HasKey(keys::Unlocked(4));
    }
    // levelno >= 2 also keeps a stray "1Unlocked" from reading before the list's start.
    if (levelno >= 2 && Settings::HasKey(keys::Unlocked(levelno))) {
        // The list starts at level 2, so level n sits at position n - 2: a levelno of 3 marks
        // entry 1, the button "3". If only "3Unlocked" is stored, levelno is 2, the flag for 2 is
        // missing and no button is marked.
        MarkCurrent(Level_Objects[levelno - 2]->gameObject, Courrentcolor1, Courrentcolor2, 2);
    } else if (levelno == 1) {
        // No listed level is open, so the first level is the one to play. Its marker is child 1
        // and not child 2, because this button has no locked look.
        MarkCurrent(*Level1, Courrentcolor1, Courrentcolor2, 1);
    }
}

void MenuManager::UpdateShop() {
    Cash->text = std::to_string(Settings::GetInt(keys::Cash, 0));
    Coins->text = std::to_string(Settings::GetInt(keys::Coins, 0));
}

// --- Button operations ----------------------------------------------------------------------------------

int MenuManager::ClickedNumber(const char* what) {
    // The number comes from the event system's current selection, which a click sets to the
    // clicked button. The callers therefore work from a button's click and not from arbitrary
    // code.
    engine::EventSystem* events = engine::EventSystem::Current();
    GameObject* clicked = events ? events->CurrentSelectedGameObject() : nullptr;
    if (!clicked) engine::ThrowScriptError(fmt::format("{}: no clicked button is selected", what));
    const std::string& name = clicked->Name();
    int number = 0;
    // The whole name must be digits: "12" gives 12, while "2 (1)" stops after the 2 and "Level 2"
    // fails at the first letter. A number too large for an int is reported as an error as well.
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error != std::errc() || end != name.data() + name.size() || name.empty())
        engine::ThrowScriptError(fmt::format("{}: button name \"{}\" is not a number", what, name));
    return number;
}

void MenuManager::SaveChapter() {
    // The name is parsed before anything is written, so a script error leaves the stored chapter
    // and the open panel unchanged.
    Settings::SetInt(keys::ChapterSelected, ClickedNumber("SaveChapter"));
    EnablePanel(2);
}

void MenuManager::CurrentClickedLevel() {
    // Button numbers start at 1, while the description list and the stored level start at 0:
    // button "3" shows entry 2 and stores 2.
    int n = ClickedNumber("CurrentClickedLevel");
    InfoPanel->SetActive(true);
    const std::string& description = Discription[n - 1];
    // The typing effect is optional; without the component the full text appears at once.
    if (auto* typing = LocationInfo->gameObject.TryGetComponent<engine::TypeText>())
        typing->Type(description);
    else
        LocationInfo->text = description;
    // The typing sound.
    if (auto* sound = LocationInfo->gameObject.TryGetComponent<engine::AudioSource>())
        sound->SetEnabled(true);
    Settings::SetInt(keys::LevelSelected, n - 1);
    // Analytics receives the zero-based index just stored, so the level on button "3" is reported
    // as 2.
    services::Services::Analytics().LevelStart(Settings::GetInt(keys::LevelSelected, 0));
}

void MenuManager::CurrentClickedMode(int index) {
    // Shares the key with the level buttons, so the latest click of either kind wins. The survival
    // button's 11 becomes 10, the value StatsManager tests for when it picks the bonus.
    Settings::SetInt(keys::LevelSelected, index - 1);
    services::Services::Analytics().CustomEvent(
        services::AnalyticsEvent(fmt::format("Surrvival Start{}", Settings::GetInt(keys::LevelSelected, 0))));
}

void MenuManager::SaveMode() {
    // Loads the same scene as SaveLevel; survival and ordinary levels differ in the stored
    // LevelSelected, which this method does not set.
    LoadScene(1);
}

void MenuManager::SaveLevel() {
    EnablePanel(2);
    LoadScene(1);
}

void MenuManager::LoadScene(int index) {
    AdsManager::Instance()->ShowInterstitial();
    engine::Engine::Current().LoadScene(index);
}

bool MenuManager::CheckUnlockStatus(const std::string& s) {
    // Takes the complete key, for example "4Unlocked", and not just a button's name.
    return Settings::HasKey(s);
}

void MenuManager::OpenLink(const std::string& url) {
    engine::Application::OpenURL(url);
}

void MenuManager::AudioControl() {
    Image& icon = ImageOf(*Sound);
    // Any sprite other than SoundOn counts as off and leads to switching on. Each branch changes
    // the listener, the icon and the stored word together, so the next Awake restores the state
    // the player left.
    if (icon.sprite == SoundOn) {
        engine::AudioListener::SetPause(true);
        icon.sprite = SoundOff;
        Settings::SetString(keys::Audio, keys::words::Off);
    } else {
        icon.sprite = SoundOn;
        engine::AudioListener::SetPause(false);
        Settings::SetString(keys::Audio, keys::words::On);
    }
}

void MenuManager::Quit() {
    engine::Application::Quit();
}

void MenuManager::gunpanalinvok() {
    // Start reacts to exactly 1, so writing 2 retires the request while keeping the key. The gun
    // panel opens by itself again only after 1 is stored anew.
    Settings::SetInt(keys::gunpanal, 2);
}

// Scene buttons are bound to these names, and the delayed call in Start uses "gunpanalinvok", so
// the strings must stay in step with their users, spelling included.
void MenuManager::Reflect(engine::TypeBuilder<MenuManager>& t) {
    t.Field("PanelRefrences", &MenuManager::PanelRefrences)
        .Field("Chapter_Objects", &MenuManager::Chapter_Objects)
        .Field("Level_Objects", &MenuManager::Level_Objects)
        .Field("Level1", &MenuManager::Level1)
        .Field("Discription", &MenuManager::Discription)
        .Field("Servival", &MenuManager::Servival)
        .Field("LockColor", &MenuManager::LockColor)
        .Field("UnLockColor", &MenuManager::UnLockColor)
        .Field("Courrentcolor1", &MenuManager::Courrentcolor1)
        .Field("Courrentcolor2", &MenuManager::Courrentcolor2)
        .Field("InfoPanel", &MenuManager::InfoPanel)
        .Field("LocationInfo", &MenuManager::LocationInfo)
        .Field("Cash", &MenuManager::Cash)
        .Field("Coins", &MenuManager::Coins)
        .Field("Source", &MenuManager::Source)
        .Field("ClickSound", &MenuManager::ClickSound)
        .Field("Sound", &MenuManager::Sound)
        .Field("SoundOn", &MenuManager::SoundOn)
        .Field("SoundOff", &MenuManager::SoundOff)
        .Field("levelno", &MenuManager::levelno)
        .Method("EnablePanel", &MenuManager::EnablePanel)
        .Method("ChaptersStatus", &MenuManager::ChaptersStatus)
        .Method("LevelStatus", &MenuManager::LevelStatus)
        .Method("UpdateShop", &MenuManager::UpdateShop)
        .Method("SaveChapter", &MenuManager::SaveChapter)
        .Method("CurrentClickedLevel", &MenuManager::CurrentClickedLevel)
        .Method("CurrentClickedMode", &MenuManager::CurrentClickedMode)
        .Method("SaveMode", &MenuManager::SaveMode)
        .Method("SaveLevel", &MenuManager::SaveLevel)
        .Method("LoadScene", &MenuManager::LoadScene)
        .Method("CheckUnlockStatus", &MenuManager::CheckUnlockStatus)
        .Method("OpenLink", &MenuManager::OpenLink)
        .Method("AudioControl", &MenuManager::AudioControl)
        .Method("Quit", &MenuManager::Quit)
        .Method("gunpanalinvok", &MenuManager::gunpanalinvok);
}
