// MenuManager: lock states of chapters, levels and the survival button with the current-level marker,
// the wake (sound setting, time scale, panels), the sound toggle, the gun-panel request, choosing a level
// or the survival mode and playing it (stored index, analytics, interstitial, scene 1), and the button
// names the menu reads as numbers.
#include <string>
#include <vector>

#include "platform/kits/typewriter/type_text.h"
#include "tests/game/menu/menu_world.h"

using namespace menu_test;
using engine::Settings;

namespace {

// --- Lock states --------------------------------------------------------------------------------------

struct LockCase {
    const char* why;
    std::vector<int> unlocked; ///< level numbers whose flags are stored
    // The whole panel in one string, so a wrong look on a button the row is not about fails the
    // row as well.
    std::string levels;        ///< MenuWorld::Levels()
    int levelno;
};

TEST(MenuLevels, LockStatesAndTheCurrentLevelMarkerFollowTheStoredFlags) {
    // In these rows levelno is one plus the number of stored flags among levels 2 to 5: flags 2, 3
    // and 4 give 4, while flag 3 alone gives 2. The marker appears on the button with that number
    // if the level is open, so a gap in the flags can leave no marker at all.
    const std::vector<LockCase> cases = {
        {"fresh install: only level 1, which carries the marker", {}, "1* 2L 3L 4L 5L S- C3-", 1},
        {"level index 0 completed", {2}, "1 2o* 3L 4L 5L S- C3-", 2},
        {"chapter 3 opens with its flag", {2, 3}, "1 2o 3o* 4L 5L S- C3+", 3},
        {"4Unlocked also opens survival", {2, 3, 4}, "1 2o 3o 4o* 5L S+ C3+", 4},
        {"every level", {2, 3, 4, 5, 6}, "1 2o 3o 4o 5o* S+ C3+", 5},
        {"flags past the buttons are never read", {6, 11, 12}, "1* 2L 3L 4L 5L S- C3-", 1},
        {"out of order: levelno 2 but no 2Unlocked, so no marker", {3}, "1 2L 3o 4L 5L S- C3+", 2},
        {"4Unlocked alone: survival open, no marker", {4}, "1 2L 3L 4o 5L S+ C3-", 2},
        {"a stray 1Unlocked marks level 1 instead of failing", {1}, "1* 2L 3L 4L 5L S- C3-", 1},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.why);
        // A new world per row starts from fresh settings; flags left from the previous row would
        // shift levelno. It has to exist before Unlock writes to the settings.
        MenuWorld w;
        for (int n : c.unlocked)
            Unlock({n});
        // The flags must be stored by now, because opening the scene wakes the menu and runs its
        // first frame.
        w.Open(kMenu);
        EXPECT_EQ(w.Levels(), c.levels);
        EXPECT_EQ(w.Menu().levelno, c.levelno);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(MenuLevels, LockedButtonsRefuseTheClick) {
    MenuWorld w;
    w.Open(kMenu);
    EXPECT_FALSE(w.Click("Canvas/First/3")) << "chapter 3 is locked";
    // Chapter 1 opens the level panel, so the refusals that follow come from the locks and not
    // from a closed panel.
    ASSERT_TRUE(w.Click("Canvas/First/1"));
    EXPECT_FALSE(w.Click("Canvas/Levels/3"));
    EXPECT_FALSE(w.Click("Canvas/Levels/Survival"));
    // A refused click must leave no trace: neither a stored index nor an analytics event.
    EXPECT_FALSE(Settings::HasKey("LevelSelected"));
    EXPECT_TRUE(w.Analytics().empty());
}

TEST(MenuLevels, WithoutLevelButtonsTheSurvivalButtonKeepsItsSceneState) {
    // The bare menu also lacks LoadLevelSelection and the ads manager: each missing one ends its callback.
    MenuWorld w;
    w.Open(kBareMenu);
    EXPECT_TRUE(w.Get<engine::Button>("Survival").interactable)
        << "no 4Unlocked, but only refreshed per level button";
    EXPECT_TRUE(w.Obj("Level1/Marker").ActiveSelf());
    EXPECT_TRUE(w.Obj("P0").ActiveSelf()) << "the steps before the missing object stay done";
    EXPECT_FALSE(Settings::HasKey("Audio")) << "the wake ended at the missing LoadLevelSelection";
    EXPECT_EQ(w.capture.Errors(), 2); // the wake and the start banner

    // Drops the two errors counted above, so the next count belongs to SaveMode alone.
    w.capture.Clear();
    // Contain turns the failure inside SaveMode into a logged error, where a bare call would let
    // it escape into the test.
    engine::Engine::Contain(&w.Menu(), "SaveMode", [&] { w.Menu().SaveMode(); }); // as a button would
    // A requested load takes effect at the end of a frame, so without this step the scene check
    // below would pass even if a load had been asked for.
    w.engine.Step(kFrame);
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_NE(w.ActiveScene(), "gameplay") << "the load comes after the ad request that failed";
}

// --- Wake ---------------------------------------------------------------------------------------------

struct SoundWakeCase {
    const char* why;
    const char* stored; ///< nullptr: absent
    const char* after;
    bool paused;
    const char* sprite;
};

TEST(MenuWake, AppliesTheStoredSoundSetting) {
    const std::vector<SoundWakeCase> cases = {
        {"fresh install writes On", nullptr, "On", false, "SoundOn"},
        {"on", "On", "On", false, "SoundOn"},
        {"off", "Off", "Off", true, "SoundOff"},
        {"anything but On is off", "off", "off", true, "SoundOff"},
    };
    for (const SoundWakeCase& c : cases) {
        SCOPED_TRACE(c.why);
        MenuWorld w;
        // With nullptr the key is left out altogether, which is the fresh-install case and differs
        // from storing an empty text.
        if (c.stored) Settings::SetString("Audio", c.stored);
        // Starts the listener in the opposite state, so a wake that leaves the pause untouched
        // fails in every row.
        engine::AudioListener::SetPause(!c.paused);
        w.Open(kMenu);
        // The fallback "absent" matches none of the expected values, so a key that was never
        // written cannot pass. The row with lower-case "off" also shows that an existing value is
        // kept as it is.
        EXPECT_EQ(Settings::GetString("Audio", "absent"), c.after);
        EXPECT_EQ(engine::AudioListener::Pause(), c.paused);
        EXPECT_EQ(w.Get<engine::Image>("Canvas/Sound").sprite->Name(), c.sprite);
    }
}

TEST(MenuWake, SetsTimeScaleAndScreenAndOpensOnPanelZeroWithTheBalances) {
    MenuWorld w;
    Settings::SetInt("Coins", 250);
    w.engine.GetClock().timeScale = 0; // as the complete panel leaves it
    w.Open(kMenu);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_EQ(engine::Screen::SleepTimeout(), engine::SleepTimeout::NeverSleep);
    EXPECT_EQ(w.Panels(), "0");
    EXPECT_EQ(w.Get<engine::Text>("Canvas/Coins").text, "250");
    EXPECT_EQ(w.Get<engine::Text>("Canvas/Cash").text, "0") << "nothing writes Cash";

    // Every panel change refreshes the balances.
    Settings::SetInt("Coins", 900);
    // One click checks three effects: the panel changes, the balance is read again, and the
    // chapter is stored as the number on its button, 1, not as a zero-based index.
    ASSERT_TRUE(w.Click("Canvas/First/1"));
    EXPECT_EQ(w.Panels(), "2");
    EXPECT_EQ(w.Get<engine::Text>("Canvas/Coins").text, "900");
    EXPECT_EQ(Settings::GetInt("ChapterSelected", -1), 1);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(MenuWake, OpensOnPanelOneOnEveryVisitOnceTheNextLevelButtonSetTheFlag) {
    MenuWorld w;
    w.Open(kMenu);
    EXPECT_EQ(w.Panels(), "0");
    w.Open(kGameplay);
    // The flag sits on an object that outlives the scene change, so it is set during gameplay and
    // read when the menu next wakes.
    w.Get<LoadLevelSelection>("Keep").loadLevel = true; // GamePlayManager.Next
    // Two visits show that opening on panel 1 does not use up the flag.
    for (int visit = 0; visit < 2; ++visit) {
        w.Open(kMenu);
        EXPECT_EQ(w.Panels(), "1") << "visit " << visit;
        w.Open(kGameplay);
    }
    // The menu has been loaded three times by now, yet one holder remains. A second one, with its
    // flag unset, could be found by the wake in place of the first.
    EXPECT_EQ(w.engine.FindObjectsOfType<LoadLevelSelection>(true).size(), 1u);
    EXPECT_EQ(w.capture.Errors(), 0);
}

// --- Sound toggle -------------------------------------------------------------------------------------

TEST(MenuSound, TogglingTwiceComesBackOnAndTheClickFollowsTheSoundRule) {
    MenuWorld w;
    w.Open(kMenu);
    ASSERT_TRUE(w.Click("Canvas/Sound"));
    EXPECT_EQ(Settings::GetString("Audio", ""), "Off");
    EXPECT_TRUE(engine::AudioListener::Pause());
    EXPECT_EQ(w.Get<engine::Image>("Canvas/Sound").sprite->Name(), "SoundOff");
    // The toggle runs before the click sound, so this click is already silenced.
    EXPECT_EQ(w.Clicks(), 1);
    // The click was played, so it counts in Clicks, but the listener was already paused and the
    // record is not audible.
    EXPECT_EQ(w.HeardClicks(), 0);

    w.Run(0.5);
    ASSERT_TRUE(w.Click("Canvas/Sound"));
    EXPECT_EQ(Settings::GetString("Audio", ""), "On");
    EXPECT_FALSE(engine::AudioListener::Pause());
    EXPECT_EQ(w.Get<engine::Image>("Canvas/Sound").sprite->Name(), "SoundOn");
    EXPECT_EQ(w.Clicks(), 2);
    // The second toggle lifts the pause before its click plays, so of two plays exactly one was
    // heard.
    EXPECT_EQ(w.HeardClicks(), 1);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(MenuSound, TheToggleFollowsTheShownSpriteNotTheStoredValue) {
    MenuWorld w;
    w.Open(kMenu); // shows SoundOn
    // Changed behind the menu's back after the wake, so sprite and setting disagree. A toggle
    // based on the stored value would now write On.
    Settings::SetString("Audio", "Off");
    ASSERT_TRUE(w.Click("Canvas/Sound"));
    EXPECT_EQ(Settings::GetString("Audio", ""), "Off") << "the sprite said on, so this click turned it off";
    EXPECT_TRUE(engine::AudioListener::Pause());
}

// --- Gun-panel request --------------------------------------------------------------------------------

TEST(MenuGunPanel, ShowsTheGunPanelAloneAndServesTheRequestSevenSecondsLater) {
    MenuWorld w;
    // The value 1 is an open request and 2 a served one; the menu opens on the gun panel for 1 but
    // not for 2.
    Settings::SetInt("gunpanal", 1); // GamePlayManager.LoadScene1
    w.Open(kMenu);
    EXPECT_EQ(w.Panels(), "3");
    // Open has already run a frame of 0.1 s, so this reaches about 6.9 s, just short of the seven.
    // The next run of 0.3 s goes past it.
    w.Run(6.8);
    EXPECT_EQ(Settings::GetInt("gunpanal", 0), 1);
    w.Run(0.3);
    EXPECT_EQ(Settings::GetInt("gunpanal", 0), 2);

    w.Open(kGameplay);
    w.Open(kMenu);
    EXPECT_EQ(w.Panels(), "0") << "served once";
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(MenuGunPanel, LeavingWithinSevenSecondsKeepsTheRequestForTheNextVisit) {
    MenuWorld w;
    Settings::SetInt("gunpanal", 1);
    w.Open(kMenu);
    w.Run(3);
    w.Open(kGameplay);
    // Three seconds in the menu plus ten here is well beyond seven, so a delayed call that
    // survived the scene change would have fired.
    w.Run(10);
    EXPECT_EQ(Settings::GetInt("gunpanal", 0), 1) << "the delayed call ended with the menu";

    w.Open(kMenu);
    EXPECT_EQ(w.Panels(), "3");
    // The wait starts over with the new visit; the three seconds spent on the first one do not
    // count towards it.
    w.Run(7.1);
    EXPECT_EQ(Settings::GetInt("gunpanal", 0), 2);
}

// --- Choosing and playing -----------------------------------------------------------------------------

struct LevelClickCase {
    const char* button;
    // Zero-based, one less than the number on the button: button 5 stores 4.
    int index;
    const char* description;
};

TEST(MenuLevelChoice, ALevelButtonTypesItsDescriptionAndStoresItsIndex) {
    const std::vector<LevelClickCase> cases = {
        {"Canvas/Levels/1", 0, "Boot camp."},
        {"Canvas/Levels/2", 1, "Night raid."},
        {"Canvas/Levels/5", 4, "River crossing."},
    };
    for (const LevelClickCase& c : cases) {
        SCOPED_TRACE(c.button);
        MenuWorld w;
        // Locked buttons refuse the click, so the levels used in the table have to be open before
        // the menu wakes.
        Unlock({2, 3, 4, 5});
        w.Open(kMenu);
        ASSERT_TRUE(w.Click("Canvas/First/1"));
        // The info panel must start hidden, or the check after the level click would prove
        // nothing.
        ASSERT_FALSE(w.Obj("Canvas/Info").ActiveSelf());

        ASSERT_TRUE(w.Click(c.button));
        EXPECT_TRUE(w.Obj("Canvas/Info").ActiveSelf());
        EXPECT_EQ(Settings::GetInt("LevelSelected", -1), c.index);
        EXPECT_EQ(w.Analytics(), Strings{"level_start " + std::to_string(c.index)});
        EXPECT_TRUE(w.Get<engine::AudioSource>("Canvas/Info/Location").IsPlaying()) << "the typing sound";
        EXPECT_EQ(engine::AudioLog::Count("Typing"), 1);

        auto& text = w.Get<engine::Text>("Canvas/Info/Location");
        EXPECT_EQ(text.text, "") << "typed, not shown at once";
        // Allows 0.1 s per character, which is one frame each: "Boot camp." has 10 characters and
        // gets 1 s.
        w.Run(0.1 * std::string(c.description).size());
        EXPECT_EQ(text.text, c.description);
        EXPECT_EQ(w.ActiveScene(), "menu") << "only the play button loads the level";
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(MenuLevelChoice, PlayRequestsTheInterstitialAndLoadsSceneOne) {
    for (bool fill : {true, false}) {
        SCOPED_TRACE(fill ? "ads ready" : "offline");
        MenuWorld w(fill);
        Unlock({2});
        w.Open(kMenu);
        // Waits out the fill delay of the local ad clients. In the offline case nothing fills, yet
        // the banner is still listed with its position.
        w.Run(kAdsFilled);
        const services::PlacedAd* banner =
            w.services.DisplayAds().Find(services::AdKind::Banner, "defaultBanner");
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->position, services::AdPosition::MiddleLeft) << "the menu's banner";

        ASSERT_TRUE(w.Click("Canvas/First/1"));
        ASSERT_TRUE(w.Click("Canvas/Levels/2"));
        ASSERT_TRUE(w.Click("Canvas/Levels/Play"));
        // An interstitial is on screen exactly when ads fill, while the scene load further down
        // happens in both cases. Playing must not depend on an ad being available.
        EXPECT_EQ(w.services.DisplayAds().CurrentOverlay() != nullptr, fill);
        EXPECT_EQ(w.Panels(), "2");
        EXPECT_EQ(w.ActiveScene(), "menu") << "the load takes effect at the end of the frame";
        w.engine.Step(kFrame);
        EXPECT_EQ(w.ActiveScene(), "gameplay");
        EXPECT_EQ(Settings::GetInt("LevelSelected", -1), 1);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(MenuLevelChoice, TheSurvivalButtonStoresIndexTenAndLoadsSceneOne) {
    MenuWorld w;
    Unlock({2, 3, 4});
    w.Open(kMenu);
    ASSERT_TRUE(w.Click("Canvas/First/1"));
    ASSERT_TRUE(w.Click("Canvas/Levels/Survival"));
    EXPECT_EQ(Settings::GetInt("LevelSelected", -1), 10);
    // The stored index is appended directly to the event name, so 10 ends it in "Start10".
    EXPECT_EQ(w.Analytics(), Strings{"custom Surrvival Start10"});
    w.engine.Step(kFrame);
    EXPECT_EQ(w.ActiveScene(), "gameplay");

    // Any mode button: the argument minus one, read back for the event name.
    w.Open(kMenu);
    w.Menu().CurrentClickedMode(1);
    EXPECT_EQ(Settings::GetInt("LevelSelected", -1), 0);
    // Events from the earlier survival click are still in this world's record, so just the newest
    // one is compared.
    EXPECT_EQ(w.Analytics().back(), "custom Surrvival Start0");
}

// --- Buttons read by name, links, quit ----------------------------------------------------------------

TEST(MenuButtons, AButtonNotNamedByNumberEndsTheClickWithAnError) {
    MenuWorld w;
    // Opens chapter 3 and level 2, so the renamed buttons accept their clicks and the failure
    // comes from reading the name.
    Unlock({2, 3});
    w.Open(kMenu);
    w.Obj("Canvas/First/3").SetName("Third");
    // Click reports true because the button was interactable; the bad name surfaces later, as a
    // logged error, before anything is stored or a panel changes.
    ASSERT_TRUE(w.Click("Canvas/First/Third"));
    EXPECT_TRUE(w.capture.Contains("button name \"Third\" is not a number"));
    EXPECT_FALSE(Settings::HasKey("ChapterSelected"));
    EXPECT_EQ(w.Panels(), "0");

    ASSERT_TRUE(w.Click("Canvas/First/1"));
    // Starts with a digit on purpose: the whole name has to be a number, and reading just the
    // leading 2 would choose a level.
    w.Obj("Canvas/Levels/2").SetName("2b");
    ASSERT_TRUE(w.Click("Canvas/Levels/2b"));
    EXPECT_TRUE(w.capture.Contains("button name \"2b\" is not a number"));
    EXPECT_FALSE(Settings::HasKey("LevelSelected"));
    EXPECT_TRUE(w.Analytics().empty());
    EXPECT_EQ(w.capture.Errors(), 2);
}

TEST(MenuButtons, LinksAndQuitGoThroughTheApplicationHooks) {
    MenuWorld w;
    w.Open(kMenu);
    ASSERT_TRUE(w.Click("Canvas/Links"));
    ASSERT_TRUE(w.Click("Canvas/Quit"));
    EXPECT_EQ(w.requests, (Strings{"open https://example.org/community", "quit"}));
    EXPECT_TRUE(engine::Application::QuitRequested());

    EXPECT_FALSE(w.Menu().CheckUnlockStatus("3Unlocked"));
    Unlock({3});
    // The menu was not reopened in between, so CheckUnlockStatus reads the settings at the time of
    // the call.
    EXPECT_TRUE(w.Menu().CheckUnlockStatus("3Unlocked"));
}

} // namespace
