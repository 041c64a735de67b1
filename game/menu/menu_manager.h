#pragma once
// MenuManager: the menu scene's controller. One panel at a time, chapters and levels open or locked from
// the stored unlock flags, the marker on the level to play next, the chosen level stored and the gameplay
// scene loaded, the balances shown, the sound toggle, and the gun panel when the gameplay scene's shop
// button asked for it. Most operations are bound to menu buttons in the scene; the chapter and level
// buttons are read by their object names, which are their numbers ("2", "3" ...).
//
// Contents: designer fields, lifecycle, panels and refresh steps, button operations.

#include <string>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/assets/asset_types.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/global_instance.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/selectables.h"

/// The main menu (see the header comment); reached through Instance().
class MenuManager : public Kv::Kv_Behaviour, public engine::GlobalInstance<MenuManager> {
public:
    // --- Designer fields
    /// 0 first panel, 1 the panel after the next-level button, 2 levels, 3 guns, 4 hidden by the gun request.
    engine::List<engine::Ref<engine::GameObject>> PanelRefrences;
    /// Chapter buttons, each named by its chapter number.
    engine::List<engine::Ref<engine::Button>> Chapter_Objects;
    /// Level buttons from level 2 on, named by their level numbers; children: open look, locked look, marker.
    engine::List<engine::Ref<engine::Button>> Level_Objects;
    /// The first level's button, never locked; child 0 takes the second colour, child 1 is its marker.
    engine::Ref<engine::GameObject> Level1;
    /// Entry n - 1 describes level number n.
    engine::List<std::string> Discription;
    /// The survival mode button.
    engine::Ref<engine::Button> Servival;
    engine::Color LockColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
    engine::Color UnLockColor = engine::Color::White;
    /// The current level button's image colour, and its first child's.
    engine::Color Courrentcolor1 = engine::Color::White;
    engine::Color Courrentcolor2 = engine::Color::White;
    /// The level information panel.
    engine::Ref<engine::GameObject> InfoPanel;
    /// The level description; its object also has a TypeText and the typing sound's source.
    engine::Ref<engine::Text> LocationInfo;
    engine::Ref<engine::Text> Cash;
    engine::Ref<engine::Text> Coins;
    /// Plays the buttons' click sound (ClickSound components use it).
    engine::Ref<engine::AudioSource> Source;
    engine::Ref<engine::AudioClip> ClickSound;
    /// The sound toggle: a button object with an image showing SoundOn or SoundOff.
    engine::Ref<engine::GameObject> Sound;
    engine::Ref<engine::Sprite> SoundOn;
    engine::Ref<engine::Sprite> SoundOff;
    /// One more than the open buttons of Level_Objects; recomputed by LevelStatus.
    int levelno = 1;

    // --- Lifecycle
    /// Time scale 1, panel 0 (or 1 after the next-level button), screen kept awake, the sound setting.
    void Awake() override;
    /// Serves a gun-panel request, then shows the menu banner.
    void Start() override;

    // --- Panels and refresh steps
    /// Refreshes chapters, levels and balances, then shows panel `index` alone.
    void EnablePanel(int index);
    /// Each chapter button is interactable exactly when its `{name}Unlocked` flag exists.
    void ChaptersStatus();
    /// Open or locked look per level button, the survival button, and the current-level marker.
    void LevelStatus();
    /// The cash and coin balances.
    void UpdateShop();

    // --- Button operations
    /// A chapter button: stores its number as "ChapterSelected", then shows the level panel.
    void SaveChapter();
    /// A level button: shows and types its description and stores its index as "LevelSelected".
    void CurrentClickedLevel();
    /// A mode button: stores index - 1 as "LevelSelected" (the survival button passes 11).
    void CurrentClickedMode(int index);
    /// The mode panel's play button.
    void SaveMode();
    /// The level panel's play button.
    void SaveLevel();
    /// Requests an interstitial, then loads the scene with this build index.
    void LoadScene(int index);
    /// Whether the stored key exists.
    bool CheckUnlockStatus(const std::string& s);
    void OpenLink(const std::string& url);
    /// Toggles the sound by the sprite the toggle shows, not by the stored value.
    void AudioControl();
    void Quit();
    /// Marks the gun-panel request served; runs 7 game seconds after a start that served one.
    void gunpanalinvok();

    static void Reflect(engine::TypeBuilder<MenuManager>& t);

private:
    /// The number a chapter or level button's object name holds; a script error for any other name.
    static int ClickedNumber(const char* what);
};
