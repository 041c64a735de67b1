// The interface utilities: canvas groups, click sounds (and their need for a MenuManager), close buttons
// in game time, self-closing panels, the random picture, the back key, links, quit, sharing through the
// Application hook, and sources that play through listener pauses only while the sound is on.
#include <map>
#include <string>
#include <vector>

#include "game/menu/application_utilities.h"
#include "game/menu/interface_utilities.h"
#include "platform/engine/core/input.h"
#include "platform/engine/ui/rect_transform.h"
#include "tests/game/menu/menu_world.h"

using namespace menu_test;
using engine::Settings;

namespace {

// Hide and Show lie outside "Group", so Show can still be clicked while the group refuses its own
// children. Each half checks all three group properties, since a group that only turned
// transparent would still take or block clicks.
TEST(CanvasGroupManager, HidesAndShowsTheGroupWithItsInput) {
    MenuWorld w;
    w.Open(kUtilities);
    auto& group = w.Get<engine::CanvasGroup>("Group");
    ASSERT_TRUE(w.Click("Hide"));
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_FALSE(group.interactable);
    EXPECT_FALSE(group.blocksRaycasts);
    EXPECT_FALSE(w.Click("Group/Inside")) << "a hidden group takes no click";

    ASSERT_TRUE(w.Click("Show"));
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_TRUE(group.interactable);
    EXPECT_TRUE(group.blocksRaycasts);
    EXPECT_TRUE(w.Click("Group/Inside"));
}

// The counts start from zero because building the MenuWorld clears the audio log. Both counters
// read that log: a play is recorded even when it is silent, and its audible flag tells the two
// apart.
TEST(ClickSound, EveryClickPlaysTheMenusClickOnItsSourceAndTheListenerPauseSilencesIt) {
    MenuWorld w;
    w.Open(kMenu);
    ASSERT_TRUE(w.Click("Canvas/First/1"));
    ASSERT_TRUE(w.Click("Canvas/Levels/1"));
    EXPECT_EQ(w.Clicks(), 2);
    EXPECT_EQ(w.HeardClicks(), 2);
    for (const auto& r : engine::AudioLog::Records())
        if (r.clip == "Click") {
            EXPECT_EQ(r.objectName, "Menu") << "MenuManager's Source";
            EXPECT_EQ(r.kind, engine::AudioPlayKind::OneShot);
        }

    // From here a click is still logged but not heard, so Clicks goes from 2 to 3 while
    // HeardClicks stays at 2.
    engine::AudioListener::SetPause(true); // a pause panel with the sound off
    ASSERT_TRUE(w.Click("Canvas/Levels/1"));
    EXPECT_EQ(w.Clicks(), 3);
    EXPECT_EQ(w.HeardClicks(), 2);
    // Fresh settings hold no "3Unlocked" flag, so level 3 refuses the click before any sound is
    // asked for.
    EXPECT_FALSE(w.Click("Canvas/Levels/3")) << "a refused click sounds nothing";
    EXPECT_EQ(w.Clicks(), 3);
    EXPECT_EQ(w.capture.Errors(), 0);
}

TEST(ClickSound, WithoutAMenuManagerTheClickStillHappensAndTheSoundIsAnError) {
    MenuWorld w;
    w.Open(kUtilities);
    EXPECT_TRUE(w.Click("Orphan"));
    EXPECT_EQ(w.Clicks(), 0);
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_TRUE(w.capture.Contains("reference to MenuManager is empty"));
}

// The delay has to follow the time scale. The paused case would fail on a timer that counted real
// time, because the button would appear during the pause.
TEST(CloseButton, ShowsItsRefTwoGameSecondsAfterThePanelOpens) {
    struct Case {
        const char* why;
        bool openDuringPause;
    };
    for (const Case c : {Case{"while playing", false}, Case{"opened during a pause", true}}) {
        SCOPED_TRACE(c.why);
        MenuWorld w;
        w.Open(kUtilities);
        // Obj also finds inactive objects, so the reference can be taken before the panel opens.
        engine::GameObject& close = w.Obj("PausePanel/Close");
        if (c.openDuringPause) {
            engine::Time::SetTimeScale(0);
            w.Obj("PausePanel").SetActive(true);
            w.engine.StepFrames(100, kFrame); // ten real seconds, no game time
            EXPECT_FALSE(close.ActiveSelf());
            engine::Time::SetTimeScale(1);
        } else {
            w.Obj("PausePanel").SetActive(true);
        }
        // The checks at 1.9 s and 2.1 s sit one 0.1 s frame either side of the two-second mark, so
        // rounding in the summed frame times cannot tip the result.
        w.Run(1.9);
        EXPECT_FALSE(close.ActiveSelf());
        w.Run(0.2);
        EXPECT_TRUE(close.ActiveSelf());
    }
}

TEST(PanelDeactive, ItsCloseButtonHidesThePanel) {
    MenuWorld w;
    w.Open(kUtilities);
    ASSERT_TRUE(w.Click("Notice/X"));
    EXPECT_FALSE(w.Obj("Notice").ActiveSelf());
}

// With 600 even picks among three sprites each is expected 200 times, with a standard deviation of
// about 11.5. The tolerance of 50 is over four deviations, so an even picker very rarely fails
// while a clear bias does.
TEST(Swap, PicksEachSpriteAboutEquallyOften) {
    MenuWorld w;
    w.Open(kUtilities);
    auto& swap = w.Get<Swap>("Picture");
    auto& image = w.Get<engine::Image>("Picture");
    std::map<std::string, int> seen;
    for (int i = 0; i < 600; ++i) {
        swap.SwapImg();
        ++seen[image.sprite->Name()];
    }
    // The size is asserted first because a sprite that was never picked has no entry in the map,
    // and the loop below would pass over it.
    ASSERT_EQ(seen.size(), 3u) << "only its own sprites, every one of them";
    for (const auto& [name, count] : seen)
        EXPECT_NEAR(count, 200, 50) << name;

    // An empty list is a scene error, contained to the call.
    EXPECT_TRUE(w.Click("Shuffle"));
    EXPECT_EQ(w.capture.Errors(), 1);
    EXPECT_FALSE(w.Get<engine::Image>("Blank").sprite);
}

TEST(ExitDemo, HoldingTheBackKeyQuitsOnce) {
    MenuWorld w;
    engine::ScriptedInput keys;
    w.engine.GetInput().SetDevice(&keys);
    w.Open(kUtilities);
    w.Run(0.5);
    EXPECT_TRUE(w.requests.empty());
    // The key stays down for all five frames, so a second "quit" would show that the hold was read
    // instead of the press.
    keys.Hold(engine::KeyCode::Escape);
    w.engine.StepFrames(5, kFrame);
    EXPECT_EQ(w.requests, Strings{"quit"});
    // keys is declared after w and therefore destroyed before it; detaching it keeps the engine
    // from holding a pointer to a dead device.
    w.engine.GetInput().SetDevice(nullptr);
}

TEST(ApplicationUtilities, LinksQuitAndSharingGoThroughTheApplicationHooks) {
    MenuWorld w;
    // The identifier must be set before the scene opens, because ShareGameLink builds its page
    // address from it on wake.
    engine::Application::SetIdentifier("com.kv.frontline");
    w.Open(kUtilities);
    auto& share = w.Get<ShareGameLink>("Links");
    const std::string page = "https://play.google.com/store/apps/details?id=com.kv.frontline";
    EXPECT_EQ(share.subject, page) << "set on wake over the laid-out value";
    EXPECT_EQ(share.ShareMessage, page);

    w.Get<Misc>("Links").OpenURL("https://example.org/news");
    share.Share();
    share.RateUs();
    share.More();
    share.CustomLink("com.kv.other");
    w.Get<ApplicationManager>("Links").Quit();
    // The whole list is compared, so this also checks that each call makes exactly one request and
    // that they arrive in call order.
    EXPECT_EQ(w.requests, (Strings{
                              "open https://example.org/news",
                              "share text/plain subject=" + page + " title=" + page + " text=" + page,
                              "open " + page,
                              "open " + std::string(StoreLinks::kMakerPage),
                              "open https://play.google.com/store/apps/details?id=com.kv.other",
                              "quit",
                          }));
}

TEST(IgnoreListenerBehaviour, KeepsPlayingThroughTheListenerPauseOnlyWhileSoundIsOn) {
    struct Case {
        const char* why;
        const char* audio; ///< nullptr: absent
        bool ignores;
    };
    const std::vector<Case> cases = {
        {"sound on", "On", true},
        {"sound off: silent with the listener", "Off", false},
        {"never set: read as on", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        MenuWorld w;
        // A null entry stores nothing, which leaves the key absent instead of empty.
        if (c.audio) Settings::SetString("Audio", c.audio);
        w.Open(kUtilities);
        engine::AudioListener::SetPause(true); // the pause panel
        // The source is activated only after the listener is paused, as music on a pause panel
        // would be.
        w.Obj("PauseMusic").SetActive(true);
        auto& music = w.Get<engine::AudioSource>("PauseMusic");
        EXPECT_EQ(music.ignoreListenerPause, c.ignores);
        // The source counts as playing in all three cases; with the sound off only its audibility
        // is lost.
        w.Run(1);
        EXPECT_TRUE(music.IsPlaying());
        EXPECT_EQ(music.IsAudible(), c.ignores);
    }
}

} // namespace
