// The menu scene as designed: what a fresh install shows, how the stored unlocks open levels, chapters and
// the survival mode, and the objects that must exist once only however often the menu loads.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "game/flow/load_level_selection.h"
#include "game/services/ads_manager.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/platform_services/application.h"
#include "platform/engine/ui/graphics.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/selectables.h"
#include "tests/app/runner/runner_world.h"

namespace runner_test {
namespace {

/// Lets the run start, then only looks: the autopilot would leave panel 0 after its pause.
class MenuLook : public RunnerWorld {
public:
    explicit MenuLook(std::initializer_list<int> unlocked = {}) {
        for (int n : unlocked)
            engine::Settings::SetString(std::to_string(n) + "Unlocked", "Done");
        // Unlocks written after the menu woke: load it again, as a person coming back would see it.
        if (unlocked.size() > 0) {
            EXPECT_TRUE(run.Session().LoadSceneNow(0));
        }
        Frames(1);
    }
    MenuManager& Menu() { return *Engine().FindObjectOfType<MenuManager>(); }
    bool Clickable(std::string_view path) { return runner::CanClick(runner::FindButton(path)); }

    /// The levels panel at a glance: "1* 2L 3L ... S-": open (o) or locked (L), * the current-level marker,
    /// S the survival button (+ open).
    std::string Levels() {
        std::string out;
        for (int n = 1; n <= 10; ++n) {
            engine::GameObject& b = *Obj("Canvas/LevelPanel/" + std::to_string(n));
            bool open = b.TryGetComponent<engine::Button>()->interactable;
            // The marker is child 1 of the level 1 button but child 2 of the others, so reordering
            // a button's children changes what this reads.
            int marker = n == 1 ? 1 : 2;
            bool marked = b.transform.GetChild(marker).gameObject.ActiveSelf();
            // An open, marked level 2 adds "2o* " and a locked, unmarked one "2L "; the trailing
            // space separates the next entry and, after level 10, the survival mark.
            out += std::to_string(n) + (open ? "o" : "L") + (marked ? "*" : "") + " ";
        }
        bool survival = Obj("Canvas/ModePanel/Survival")->TryGetComponent<engine::Button>()->interactable;
        return out + (survival ? "S+" : "S-");
    }
};

TEST(MenuScene, FreshInstallOpensOnTheFirstPanelWithOnlyLevelOneOpen) {
    MenuLook w;
    EXPECT_EQ(w.Scene(), 0);
    EXPECT_TRUE(w.Shown("Canvas/MainPanel"));
    for (const char* hidden :
         {"Canvas/ModePanel", "Canvas/LevelPanel", "Canvas/GunPanel", "Canvas/QuitPanel"})
        EXPECT_FALSE(w.Shown(hidden)) << hidden;
    // The fallback is empty, so "On" can only come from a value stored during startup.
    EXPECT_EQ(engine::Settings::GetString("Audio", ""), "On");
    EXPECT_EQ(w.Obj("Canvas/Header/Sound")->TryGetComponent<engine::Image>()->sprite, w.Menu().SoundOn);
    EXPECT_EQ(w.Levels(), "1o* 2L 3L 4L 5L 6L 7L 8L 9L 10L S-");
    EXPECT_TRUE(w.Obj("Canvas/ModePanel/1")->TryGetComponent<engine::Button>()->interactable);
    EXPECT_FALSE(w.Obj("Canvas/ModePanel/2")->TryGetComponent<engine::Button>()->interactable);
    EXPECT_EQ(w.Obj("Canvas/Header/Coins")->TryGetComponent<engine::Text>()->text, "0");
    EXPECT_EQ(w.Obj("Canvas/Header/Cash")->TryGetComponent<engine::Text>()->text, "0");
    EXPECT_EQ(w.Menu().Discription.Length(), 10) << "one description per level button";
    EXPECT_EQ(w.capture.Errors(), 0);
}

// Flag n opens level n, and winning a level gives the flag of the next: with 2 and 3 stored,
// levels 1 to 3 are open, the marker is on 3, and survival stays shut until flag 4.
TEST(MenuScene, StoredUnlocksOpenLevelsAndMoveTheMarker) {
    struct Case {
        // Each list's backing array lives as long as cases because it is initialised in place; a
        // Case built in a helper and returned would leave the list dangling.
        std::initializer_list<int> unlocked;
        const char* levels;
        const char* why;
    } cases[] = {
        {{2}, "1o 2o* 3L 4L 5L 6L 7L 8L 9L 10L S-", "level 1 completed"},
        {{2, 3}, "1o 2o 3o* 4L 5L 6L 7L 8L 9L 10L S-", "the marker sits on the highest open level"},
        {{2, 3, 4}, "1o 2o 3o 4o* 5L 6L 7L 8L 9L 10L S+", "level 3 completed opens the survival mode"},
        {{2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         "1o 2o 3o 4o 5o 6o 7o 8o 9o 10o* S+",
         "all open: the last button keeps the marker; 11Unlocked names no button"},
    };
    for (const Case& c : cases) {
        // A new world for each case starts from an empty store, so flags from one case cannot open
        // levels in the next.
        MenuLook w(c.unlocked);
        EXPECT_EQ(w.Levels(), c.levels) << c.why;
    }
}

TEST(MenuScene, ChapterButtonsOpenWithTheFlagOfTheirOwnNumber) {
    MenuLook w({2});
    // Chapter buttons live in the mode panel, which is hidden when the menu opens, so it is shown
    // before their clickability is asked.
    w.Menu().EnablePanel(1);
    EXPECT_TRUE(w.Clickable("Canvas/ModePanel/1")) << "chapter 1 is always open";
    EXPECT_TRUE(w.Clickable("Canvas/ModePanel/2")) << "2Unlocked opens chapter 2";
    EXPECT_FALSE(w.Clickable("Canvas/ModePanel/3"));
}

TEST(MenuScene, TheCarriedFlagAndTheAdsManagerExistOnceHoweverOftenTheMenuLoads) {
    MenuLook w;
    // With the load at startup this makes four menu loads, each a chance to leave a second copy
    // behind.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(w.run.Session().LoadSceneNow(0));
    w.Frames(2);
    EXPECT_EQ(w.Engine().FindObjectsOfType<LoadLevelSelection>().size(), 1u);
    EXPECT_EQ(w.Engine().FindObjectsOfType<AdsManager>().size(), 1u);
    EXPECT_TRUE(AdsManager::Instance());
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(MenuScene, EveryButtonClickSoundsTheMenuClick) {
    MenuLook w;
    ASSERT_EQ(runner::ClickPath("Canvas/MainPanel/Play"), runner::ClickResult::Clicked);
    w.Frames(1);
    EXPECT_TRUE(w.Shown("Canvas/ModePanel"));
    // Exactly one: a button wired to the sound twice would fail here as well as a silent one.
    EXPECT_EQ(engine::AudioLog::Count("Click"), 1);
}

TEST(MenuScene, TheSmallInterfaceUtilitiesWorkThroughTheirButtons) {
    MenuLook w;
    using runner::ClickResult;
    // Runs a frame after the click, so what it sets going has had one update before the caller
    // checks; the result is the click's own, taken before that frame.
    auto click = [&](std::string_view path) {
        ClickResult r = runner::ClickPath(path);
        w.Frames(1);
        return r;
    };
    // The credits are hidden by alpha, not by deactivating the object, so the checks read alpha
    // instead of Shown.
    engine::CanvasGroup& credits = *w.Obj("Canvas/MainPanel/Credits")->TryGetComponent<engine::CanvasGroup>();
    EXPECT_EQ(click("Canvas/MainPanel/Credits/ExitGame"), ClickResult::Refused)
        << "a hidden group takes no clicks";
    EXPECT_EQ(click("Canvas/MainPanel/CreditsButton"), ClickResult::Clicked);
    EXPECT_EQ(credits.alpha, 1.0f);
    EXPECT_EQ(click("Canvas/MainPanel/Credits/Privacy"), ClickResult::Clicked);
    EXPECT_TRUE(w.capture.Contains("https://kvgames.example/privacy"));
    EXPECT_EQ(click("Canvas/MainPanel/Credits/Close"), ClickResult::Clicked);
    EXPECT_EQ(credits.alpha, 0.0f);
    EXPECT_EQ(click("Canvas/MainPanel/MoreGames"), ClickResult::Clicked);
    EXPECT_TRUE(w.capture.Contains("developer?id=")) << "the studio's store page";

    // The quit question: its close button comes in 2 s after it opens.
    EXPECT_EQ(click("Canvas/MainPanel/Quit"), ClickResult::Clicked);
    EXPECT_TRUE(w.Shown("Canvas/QuitPanel"));
    EXPECT_FALSE(w.Shown("Canvas/QuitPanel/Close"));
    // At 60 frames a second two seconds are 120 frames; with the one that click already ran, 122
    // have passed, just beyond the delay.
    w.Frames(121);
    EXPECT_TRUE(w.Shown("Canvas/QuitPanel/Close"));
    EXPECT_EQ(click("Canvas/QuitPanel/No"), ClickResult::Clicked);

    // A level's information: its picture swapped, closed by its own button.
    EXPECT_EQ(click("Canvas/MainPanel/Play"), ClickResult::Clicked);
    EXPECT_EQ(click("Canvas/ModePanel/1"), ClickResult::Clicked);
    EXPECT_EQ(click("Canvas/LevelPanel/1"), ClickResult::Clicked);
    EXPECT_TRUE(w.Shown("Canvas/LevelPanel/InfoPanel"));
    // Level indices count from 0, so button 1 stores 0; the fallback of -1 tells a missing key
    // from level 1.
    EXPECT_EQ(w.Int("LevelSelected", -1), 0);
    // 200 frames are about 3.33 s, enough for at most 111 characters at this pace; a longer first
    // description needs more frames.
    w.Frames(200); // 0.03 s a character
    EXPECT_EQ(w.Obj("Canvas/LevelPanel/InfoPanel/LocationInfo")->TryGetComponent<engine::Text>()->text,
              w.Menu().Discription[0])
        << "typed out in full";
    EXPECT_EQ(click("Canvas/LevelPanel/InfoPanel/Close"), ClickResult::Clicked);
    EXPECT_FALSE(w.Shown("Canvas/LevelPanel/InfoPanel"));
    // Neither the refused exit button nor the No answer may have asked the application to quit.
    EXPECT_FALSE(engine::Application::QuitRequested());
    EXPECT_EQ(w.capture.Errors(), 0);
}

} // namespace
} // namespace runner_test
