/*
 * Runs a mission by switching engine-wide state (time scale, audio listener, stored settings)
 * together with a list of panels. Winning takes two steps: GameComplete records and reports the
 * win at once and schedules Complete, which has StatsManager pay the score and then stops time.
 * GameFailed does its work in a single step. The level index is not cached but read from the
 * settings store at each use, so the value Next writes is what later reads see. Awake sets the
 * time scale and sound anew, so a scene starts running whatever a panel had stopped.
 */
#include "game/flow/game_play_manager.h"

#include <string>

#include "game/flow/keys.h"
#include "game/flow/load_level_selection.h"
#include "game/flow/sound_rule.h"
#include "game/flow/stats_manager.h"
#include "game/services/achievements.h"
#include "game/services/ads_manager.h"
#include "game/services/game_ids.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/time.h"
#include "platform/engine/platform_services/screen.h"
#include "platform/engine/settings/settings.h"
#include "platform/kits/tween/tween.h"
#include "platform/services/services.h"

namespace {

// These indices are positions in Panel_Refrences, which the scene fills, so a change to the order
// of that list has to be made here too.
constexpr int kPausePanel = 0;
constexpr int kCompletePanel = 1;
constexpr int kFailedPanel = 2;
constexpr int kNoticePanel = 3;
constexpr int kPointSounds = 8; ///< point sounds at once the level prepares for
constexpr int kMenuScene = 0;
constexpr int kSurvivalLevel = 10;
constexpr int kNoticeLevel = 6;
// Counted in game time, so a time scale of 0 holds it back.
constexpr float kCompleteDelay = 2;
constexpr float kPlacementSeconds = 5;

// Without a stored choice this gives 0, the first level.
int StoredLevel() {
    return engine::Settings::GetInt(keys::LevelSelected, 0);
}

/// The achievement of completing a level index, or nullptr past index 6.
const std::string* CompletionAchievement(int level) {
    using namespace GameIds::Achievements;
    // The pairing goes by level index alone; the wording of the identifiers says nothing about the
    // level they are returned for. Addresses are returned so that nullptr can stand for no
    // achievement, which requires the identifiers to be lasting objects.
    switch (level) {
    case 0:
        return &achievement_all_weapons_unlock;
    case 1:
        return &achievement_five_weapons_unlock;
    case 2:
        return &achievement_ten_weapons_finishes;
    case 3:
        return &achievement_kill_fifty_enemies;
    case 4:
        return &achievement_fifteen_weapons_finishes;
    case 5:
        return &achievement_kill_fifteen_enemies;
    case 6:
        return &achievement_kill_five_enemies;
    default:
        return nullptr;
    }
}

} // namespace

void GamePlayManager::Awake() {
    engine::Time::SetTimeScale(1);
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // With nothing stored the default is On, so a first launch has sound.
    ApplySoundSetting(engine::Settings::GetString(keys::Audio, keys::words::On));
}

void GamePlayManager::Start() {
    // The level's cries, head shots and blasts sound from sources made now, not one by one in the fight.
    engine::AudioSource::PreparePointSources(kPointSounds);
    ApplySoundSetting(engine::Settings::GetString(keys::Audio, keys::words::On));
    const int gun = engine::Settings::GetInt(keys::CurrentSelectedGun, 0);
    // The notice appears on level index 6 unless gun 2 or 3 is carried; with no gun stored, 0 is
    // assumed and it shows. It is activated directly, not through EnablePanel, so the other panels
    // keep their state.
    if (StoredLevel() == kNoticeLevel && gun != 2 && gun != 3) Panel_Refrences[kNoticePanel]->SetActive(true);
    AdsManager::Instance()->ShowBannerAtTop();
    engine::Screen::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
}

void GamePlayManager::EnablePanel(int index) {
    // Must come first: the requested panel is in the same list and would otherwise be switched off
    // again. An open notice is closed by this as well.
    DisableAllPanel();
    Panel_Refrences[index]->SetActive(true);
}

void GamePlayManager::DisableAllPanel() {
    for (const auto& panel : Panel_Refrences)
        panel->SetActive(false);
}

void GamePlayManager::Pause() {
    EnablePanel(kPausePanel);
    engine::AudioListener::SetPause(true);
    // This also holds a win that is still waiting for its results: pausing 0.5 s after
    // GameComplete leaves 1.5 s of the delay to run after Resume.
    engine::Time::SetTimeScale(0);
    services::Services::Analytics().CustomEvent(
        services::AnalyticsEvent("Game Puse" + std::to_string(StoredLevel())));
    AdsManager::Instance()->ShowBannerAtLEFT();
    AdsManager::Instance()->ShowZevraAddAndPelto();
}

void GamePlayManager::Resume() {
    // Read with "" as default here, unlike every other read of "Audio": without the key, resuming mutes.
    ApplySoundSetting(engine::Settings::GetString(keys::Audio, ""));
    engine::Time::SetTimeScale(1);
    DisableAllPanel();
    AdsManager::Instance()->ShowBannerAtTop();
}

void GamePlayManager::GameComplete() {
    // Unguarded on purpose: a second call unlocks, reports and schedules (so pays) again.
    const int level = StoredLevel();
    // The key counts levels from one while the stored index counts from zero, so + 1 would name
    // the level just won and + 2 names the one after it: winning index 0 writes "2Unlocked".
    engine::Settings::SetString(keys::Unlocked(level + 2), keys::words::Done);
    if (const std::string* id = CompletionAchievement(level)) ReportAchievement(*id);
    // Scheduled by name, so the string has to stay in step with the method and its entry in
    // Reflect.
    Invoke("Complete", kCompleteDelay);
    services::Services::Analytics().LevelComplete(StoredLevel());
    if (StoredLevel() == kSurvivalLevel)
        services::Services::Analytics().CustomEvent(
            services::AnalyticsEvent("Surrvival complet" + std::to_string(StoredLevel())));
}

void GamePlayManager::Complete() {
    // Runs before EnablePanel, which clears the whole panel list. The statistics block that
    // UpdateStats switches on therefore stays visible only if it is not itself one of the other
    // listed panels.
    StatsManager::Instance()->UpdateStats();
    EnablePanel(kCompletePanel);
    engine::Time::SetTimeScale(0);
    AdsManager::Instance()->ShowZevraAddAndPelto();
    AdsManager::Instance()->ShowBannerAtLEFT();
}

void GamePlayManager::GameFailed() {
    StatsManager::Instance()->UpdateStats();
    EnablePanel(kFailedPanel);
    // Silences the world that keeps running; the listener stays paused until the sound setting is
    // applied again, as Awake does.
    engine::AudioListener::SetPause(true);
    services::Services::Analytics().LevelFail(StoredLevel());
    AdsManager::Instance()->ShowInterstitial();
    AdsManager::Instance()->ShowBannerAtLEFT();
    // The time scale stays as it is: the world runs on behind the failed panel.
}

void GamePlayManager::Next() {
    LoadLevelSelection::Find()->loadLevel = true;
    // No bound: from level index 9 this stores the survival mode, 10.
    engine::Settings::SetInt(keys::LevelSelected, StoredLevel() + 1);
    // Requested last, so the flag and the new level index are in place before the menu wakes.
    engine::Engine::Current().LoadScene(kMenuScene);
}

void GamePlayManager::LoadScene(int index) {
    Panel_Refrences[kNoticePanel]->SetActive(false);
    engine::Engine::Current().LoadScene(index);
}

void GamePlayManager::LoadScene1(int index) {
    engine::Engine::Current().LoadScene(index);
    engine::Settings::SetInt(keys::gunpanal, 1);
}

void GamePlayManager::Noticepanalcross() {
    Panel_Refrences[kNoticePanel]->SetActive(false);
}

void GamePlayManager::InitPlacement(engine::Ref<engine::Image> image) {
    // An empty reference selects PlacementSlider, so a caller without its own bar can pass
    // nothing; one of the two has to be set.
    engine::Image& target = image ? *image : *PlacementSlider;
    engine::Tween::FillAmount(target, 1, kPlacementSeconds);
}

void GamePlayManager::PlayDieSound(const std::vector<engine::Ref<engine::AudioClip>>& clips) {
    // An empty list has no index to draw, so it plays nothing.
    if (clips.empty()) return;
    // Relies on the upper bound being excluded: with three clips the draw is 0, 1 or 2.
    const engine::Ref<engine::AudioClip>& clip =
        clips[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))];
    DieSoundSource->PlayOneShot(clip.Get());
}

void GamePlayManager::Reflect(engine::TypeBuilder<GamePlayManager>& t) {
    t.Field("Panel_Refrences", &GamePlayManager::Panel_Refrences)
        .Field("DieSoundSource", &GamePlayManager::DieSoundSource)
        .Field("PlacementSlider", &GamePlayManager::PlacementSlider)
        .Method("EnablePanel", &GamePlayManager::EnablePanel)
        .Method("DisableAllPanel", &GamePlayManager::DisableAllPanel)
        .Method("Pause", &GamePlayManager::Pause)
        .Method("Resume", &GamePlayManager::Resume)
        .Method("GameComplete", &GamePlayManager::GameComplete)
        .Method("Complete", &GamePlayManager::Complete)
        .Method("GameFailed", &GamePlayManager::GameFailed)
        .Method("Next", &GamePlayManager::Next)
        .Method("LoadScene", &GamePlayManager::LoadScene)
        .Method("LoadScene1", &GamePlayManager::LoadScene1)
        .Method("Noticepanalcross", &GamePlayManager::Noticepanalcross)
        .Method("InitPlacement", &GamePlayManager::InitPlacement)
        .Method("PlayDieSound", &GamePlayManager::PlayDieSound);
}
