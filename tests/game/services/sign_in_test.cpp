// PlayServicesManager: the first start on a device activates the client, stores "PlayGame" and signs in
// by itself, later starts do not; the sign-in and sign-out buttons, the user shown, the achievements
// screen and the leaderboard entry points. MainGui's panel in each state. AnalyticsManager's button
// presses.
#include <string>
#include <vector>

#include "game/flow/keys.h"
#include "game/services/play_services_manager.h"
#include "platform/engine/ui/gui.h"
#include "tests/game/shop/shop_world.h"

using namespace shop_test;
using engine::Settings;

namespace {

/// The sign-in area: "in Player" (sign-out button and the user shown) or "out" (the sign-in button).
std::string Area(ShopWorld& w) {
    // All three objects must agree for either state. A mixture, such as both buttons showing,
    // gives "?", which matches no expected value and so fails the test.
    const bool in = w.Active("Canvas/SignOut") && w.Active("Canvas/User") && !w.Active("Canvas/SignIn");
    const bool out = !w.Active("Canvas/SignOut") && !w.Active("Canvas/User") && w.Active("Canvas/SignIn");
    return in ? "in " + w.TextAt("Canvas/User/Name") : out ? "out" : "?";
}

TEST(SignIn, OnlyTheFirstStartOnADeviceSignsInByItself) {
    struct Case {
        const char* why;
        int playGame; ///< stored "PlayGame"; -1: absent
        bool serviceAccepts;
        bool activated;
        std::string area;
    };
    const std::vector<Case> cases = {
        {"first start: set up and signed in", -1, true, true, "in Player"},
        {"first start, the service refuses: set up, still signed out", -1, false, true, "out"},
        {"later starts only refresh the controls", 1, true, false, "out"},
        {"a value other than 1 counts as a first start", 7, true, true, "in Player"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ShopWorld w(c.serviceAccepts);
        // The value has to be stored before the scene opens, because the manager reads it as it
        // starts. For -1 nothing is written, which leaves the key absent as on a new device.
        if (c.playGame >= 0) Settings::SetInt(keys::PlayGame, c.playGame);
        w.Open(kServices);
        // The condition groups as (playGame == 1 || activated) ? 1 : 0, which comes to 1 in all
        // four rows: 7 is overwritten, and a refused sign-in still stores 1, so the next start
        // will not try again by itself.
        EXPECT_EQ(Settings::GetInt(keys::PlayGame, 0), c.playGame == 1 || c.activated ? 1 : 0);
        EXPECT_EQ(w.services.Games().IsActivated(), c.activated);
        EXPECT_EQ(Area(w), c.area);
        EXPECT_EQ(w.capture.Errors(), 0);
    }
}

TEST(SignIn, TheButtonsSignInAndOutAndTheAchievementsScreenNeedsAUser) {
    ShopWorld w;
    // With 1 stored, opening the scene does not sign in by itself, so the test begins signed out
    // and the button does the work.
    Settings::SetInt(keys::PlayGame, 1);
    w.Open(kServices);
    ASSERT_TRUE(w.Click("Canvas/Achievements"));
    EXPECT_EQ(w.services.Games().AchievementsScreenRequests(), 0) << "signed out: nothing";
    auto& manager = w.Get<PlayServicesManager>("Play");
    manager.UnlockAchievement("x");
    EXPECT_TRUE(w.services.Games().Reports().empty());

    ASSERT_TRUE(w.Click("Canvas/SignIn"));
    EXPECT_EQ(Area(w), "in Player");
    EXPECT_TRUE(PlayServicesManager::Authenticated());
    ASSERT_TRUE(w.Click("Canvas/Achievements"));
    EXPECT_EQ(w.services.Games().AchievementsScreenRequests(), 1);
    manager.UnlockAchievement("x");
    manager.UnlockAchievementIncremental("y", 2);
    // One report comes from the unlock of "x" and one from the two steps of "y". The attempt made
    // while signed out added none, and the count must stay at 2 to the end.
    ASSERT_EQ(w.services.Games().Reports().size(), 2u);
    EXPECT_EQ(w.services.Games().Steps("y"), 2);
    ASSERT_TRUE(w.Click("Canvas/Leaderboard")); // an entry point without effect
    EXPECT_EQ(w.services.Games().Reports().size(), 2u);

    ASSERT_TRUE(w.Click("Canvas/SignOut"));
    EXPECT_EQ(Area(w), "out");
    EXPECT_FALSE(PlayServicesManager::Authenticated());
    manager.UnlockAchievement("x");
    EXPECT_EQ(w.services.Games().Reports().size(), 2u) << "no report while signed out, and none queued";
}

TEST(SignIn, TheTestPanelShowsTheStateItFinds) {
    ShopWorld w;
    Settings::SetInt(keys::PlayGame, 1);
    w.Open(kServices);
    // The panel has to be activated before it can draw.
    w.Obj("TestPanel").SetActive(true);
    // Each call runs one frame and then joins the texts drawn in it, so calling this also moves
    // the panel on. Two calls in a row may therefore differ.
    auto texts = [&] {
        w.Frames(1);
        std::string out;
        for (const auto& command : engine::Gui::DrawList())
            out += (out.empty() ? "" : " | ") + command.text;
        return out;
    };
    EXPECT_EQ(texts(), "Ready. | Authenticate");
    // Read after a frame has been drawn, since drawing sets it. The size is 5% of the screen
    // height cut to a whole number, for example 36 for a height of 720.
    EXPECT_EQ(engine::Gui::FontSize(), static_cast<int>(engine::Gui::ScreenHeight() * 0.05f));
    // The sign-in goes straight to the service and not through the panel's button, so the change
    // in the texts shows that the panel reads the service's state when it draws.
    services::Services::Games().SignIn([](bool) {});
    EXPECT_EQ(texts(), "Ready. | No image available | Sign Out");
    // The status catches up one frame late: the first frame after the sign-in still shows "Ready."
    // and this one shows "Ready", while the other two texts are unchanged.
    EXPECT_EQ(texts(), "Ready | No image available | Sign Out");
    // The flag is set directly, because the local sign-in leaves no waiting period to observe. The
    // user is still signed in, yet the image text and the button disappear.
    w.Get<MainGui>("TestPanel").mWaitingForAuth = true;
    EXPECT_EQ(texts(), "Ready") << "waiting: only the status";
}

TEST(ButtonAnalytics, AListedButtonSendsItsObjectNameAndOthersNothing) {
    ShopWorld w;
    Settings::SetInt(keys::PlayGame, 1);
    w.Open(kServices);
    ASSERT_TRUE(w.Click("Canvas/SignIn"));
    ASSERT_TRUE(w.Click("Canvas/SignOut"));
    ASSERT_TRUE(w.Click("Canvas/Achievements"));
    // Three buttons were pressed but two events were sent, in the order of the presses: SignOut is
    // not among the listed buttons. Each event carries the name of the button's object.
    EXPECT_EQ(w.Analytics(), (Strings{"custom SignIn", "custom Achievements"}));
    EXPECT_EQ(Area(w), "out") << "the scene's own listeners still ran";
}

} // namespace
