// The local games service: offline sign-in fails, local sign-in, and every report kept as sent with the
// unlocked set derived from them.
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/engine/log/log.h"
#include "platform/services/services.h"
#include "tests/platform/services/local_config.h"
#include "tests/support/test_support.h"

using namespace services;

namespace {

using Strings = std::vector<std::string>;

using testing_support::ReadLines;

// The result a call delivered, or nothing when it delivered none.
struct Result {
    // Three states matter: empty means the callback never ran, so comparing with false also proves
    // that an answer was delivered.
    std::optional<bool> value;
    // The callback holds a pointer to this Result, so the Result must stay in place and outlive
    // any call that may still answer.
    ResultCallback Callback() {
        return [this](bool ok) { value = ok; };
    }
};

TEST(GamesServiceTest, OfflineSignInFailsAndEverythingWaitsForASignedInUser) {
    engine::LogCapture capture;
    testing_support::TempDir dir;
    ScopedServices services(services_test::LocalConfig(dir.Path()));
    GamesService& games = Services::Games();
    games.Activate();
    EXPECT_TRUE(games.IsActivated());

    Result signIn, progress, increment;
    // The value is checked on the next line with no waiting, so the callback has to run before
    // SignIn returns.
    games.SignIn(signIn.Callback());
    EXPECT_EQ(signIn.value, false);
    EXPECT_TRUE(capture.Contains("sign-in failed: no network"));
    EXPECT_FALSE(games.IsSignedIn());
    EXPECT_EQ(games.UserName(), "");

    games.ReportProgress("achievement_all_weapons_unlock", 100, progress.Callback());
    games.Increment("achievement_all_weapons_unlock", 1, increment.Callback());
    games.ShowAchievementsScreen();
    EXPECT_EQ(progress.value, false);
    EXPECT_EQ(increment.value, false);
    // Refused reports leave no trace: nothing in memory, nothing unlocked, no screen request and
    // no file on disk.
    EXPECT_TRUE(services.Games().Reports().empty());
    EXPECT_TRUE(services.Games().Unlocked().empty());
    EXPECT_EQ(services.Games().AchievementsScreenRequests(), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / kAchievementsFileName));
    // Being offline is an expected state. The failed sign-in is logged, as checked above, but not
    // as an error.
    EXPECT_EQ(capture.Errors(), 0);
}

TEST(GamesServiceTest, LocalSignInGivesThePlayerUntilSignOut) {
    engine::LogCapture capture;
    // The empty folder path leaves this client without a place for files; the test looks only at
    // sign-in state and the screen request.
    LocalServicesConfig config = services_test::LocalConfig({}, true);
    config.games.userPicture = "avatar_player";
    ScopedServices services(config);
    GamesService& games = Services::Games();
    int screens = 0;
    // The handler captures the local counter by reference, so it is valid only within this test.
    // It's set on the local client because the test needs to see requests made through the
    // interface.
    services.Games().OnAchievementsScreen([&] { ++screens; });

    Result first, again;
    games.SignIn(first.Callback());
    // A second sign-in while signed in must still answer its own callback, with success.
    games.SignIn(again.Callback());
    EXPECT_EQ(first.value, true);
    EXPECT_EQ(again.value, true) << "already signed in";
    EXPECT_TRUE(games.IsSignedIn());
    EXPECT_EQ(games.UserName(), "Player");
    EXPECT_EQ(games.UserPicture(), "avatar_player");
    games.ShowAchievementsScreen();
    EXPECT_EQ(services.Games().AchievementsScreenRequests(), 1);
    EXPECT_EQ(screens, 1);

    games.SignOut();
    EXPECT_FALSE(games.IsSignedIn());
    EXPECT_EQ(games.UserName(), "");
    EXPECT_EQ(games.UserPicture(), "");
}

TEST(GamesServiceTest, ReportsAreKeptAsSentAndUnlockTheirAchievements) {
    engine::LogCapture capture;
    testing_support::TempDir dir;
    ScopedServices services(services_test::LocalConfig(dir.Path(), true));
    LocalGamesService& local = services.Games();
    // The total is set before any step is reported. "store" gets none, which is why a single step
    // unlocks it below.
    local.SetIncrementTotal("kills", 3);
    GamesService& games = Services::Games();
    // Reports are refused without a signed-in user, so this comes before the cases. The empty
    // callback shows that a caller may ignore the result.
    games.SignIn({});

    struct Case {
        const char* why;
        std::function<void(ResultCallback)> report;
        bool ok;
        Strings unlocked; // after the report
        std::string line; // empty when nothing is kept
    };
    // Each helper returns a closure that owns its id and numbers, so a case can run after the
    // helper has returned. The service is held by reference and the callback is supplied when the
    // case runs.
    auto progress = [&](std::string id, double p) {
        return [&games, id, p](ResultCallback done) { games.ReportProgress(id, p, std::move(done)); };
    };
    auto increment = [&](std::string id, int steps) {
        return [&games, id, steps](ResultCallback done) { games.Increment(id, steps, std::move(done)); };
    };
    // The cases build on each other and must run in this order. "kills" needs 3 steps: the first
    // report adds 2 and leaves it locked, the next adds 1 and unlocks it. Each expected set
    // therefore includes what earlier cases unlocked.
    const Case cases[] = {
        {"part way",
         progress("levels", 50),
         true,
         {},
         R"({"kind":"progress","id":"levels","progress":50.0})"},
        {"100 unlocks",
         progress("levels", 100),
         true,
         {"levels"},
         R"({"kind":"progress","id":"levels","progress":100.0})"},
        {"a repetition is kept again",
         progress("levels", 100),
         true,
         {"levels"},
         R"({"kind":"progress","id":"levels","progress":100.0})"},
        {"lower progress later keeps the unlock",
         progress("levels", 20),
         true,
         {"levels"},
         R"({"kind":"progress","id":"levels","progress":20.0})"},
        {"one step unlocks by default",
         increment("store", 1),
         true,
         {"levels", "store"},
         R"({"kind":"increment","id":"store","steps":1})"},
        {"steps add up towards the total",
         increment("kills", 2),
         true,
         {"levels", "store"},
         R"({"kind":"increment","id":"kills","steps":2})"},
        {"the total reached unlocks",
         increment("kills", 1),
         true,
         {"kills", "levels", "store"},
         R"({"kind":"increment","id":"kills","steps":1})"},
        {"no steps is refused", increment("other", 0), false, {"kills", "levels", "store"}, ""},
        {"no id is refused", progress("", 100), false, {"kills", "levels", "store"}, ""},
    };
    Strings lines;
    std::size_t kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Result result;
        c.report(result.Callback());
        EXPECT_EQ(result.value, c.ok);
        // The unlocked set is compared in sorted order, not in order of unlocking: "kills" is
        // unlocked last but is listed first.
        EXPECT_EQ(Strings(local.Unlocked().begin(), local.Unlocked().end()), c.unlocked);
        // A refused case has no line, so the count and the file must stay exactly as they were
        // after the previous case.
        if (!c.line.empty()) {
            lines.push_back(c.line);
            ++kept;
        }
        EXPECT_EQ(local.Reports().size(), kept);
        EXPECT_EQ(ReadLines(dir.Path() / kAchievementsFileName), lines);
    }
    // The accepted steps 2 and 1 add up to 3.
    EXPECT_EQ(local.Steps("kills"), 3);
    // Index 1 is the "100 unlocks" case; a progress report carries 0 in its steps field.
    EXPECT_EQ(local.Reports()[1], (AchievementReport{AchievementReportKind::Progress, "levels", 100, 0}));
    // The two refused cases, zero steps and an empty id, account for the errors. Unlike being
    // offline, these count as mistakes by the caller.
    EXPECT_EQ(capture.Errors(), 2);
}

} // namespace
