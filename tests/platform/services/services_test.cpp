// The process-wide access point: installed clients answer until restored or destroyed, and the built-ins
// write nowhere until they are given a folder.
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/log/log.h"
#include "platform/services/services.h"
#include "tests/platform/services/local_config.h"
#include "tests/support/test_support.h"

using namespace services;

namespace {

TEST(ServicesTest, InstalledClientsAnswerUntilRestoredOrDestroyed) {
    // The addresses are taken before anything is installed, so later checks can tell the built-in
    // clients from installed ones by identity.
    AnalyticsService& builtInAnalytics = Services::Analytics();
    GamesService& builtInGames = Services::Games();
    {
        // Scopes nest like a stack: when inner ends, outer's clients answer again, and when outer
        // ends, the built-ins do.
        ScopedServices outer;
        {
            ScopedServices inner;
            EXPECT_EQ(&Services::Analytics(), &inner.Analytics());
            EXPECT_EQ(&Services::DisplayAds(), &inner.DisplayAds());
        }
        EXPECT_EQ(&Services::Analytics(), &outer.Analytics());
        EXPECT_EQ(&Services::VideoAds(), &outer.VideoAds());
    }
    EXPECT_EQ(&Services::Analytics(), &builtInAnalytics);

    auto mine = std::make_unique<LocalGamesService>();
    // Use takes a plain pointer and ownership stays with the unique_ptr, so the client can be
    // destroyed while it is installed.
    Services::Use(mine.get());
    EXPECT_EQ(&Services::Games(), mine.get());
    mine.reset();
    EXPECT_EQ(&Services::Games(), &builtInGames) << "a destroyed client must not stay installed";
}

TEST(ServicesTest, BuiltInsWriteNowhereUntilConfiguredWithAFolder) {
    engine::LogCapture capture;
    testing_support::TempDir dir;
    // No folder is configured yet, so this event must not turn up in the file later.
    Services::Analytics().LevelStart(1);
    Services::ConfigureBuiltIns(services_test::LocalConfig(dir.Path(), true));
    Services::Analytics().LevelStart(2);
    Services::Games().SignIn({});
    Services::Games().ReportProgress("levels", 100, {});
    Services::Games().SignOut();
    // The built-ins are shared by the whole process, so the folder and local sign-in set above
    // would otherwise carry over into later tests.
    Services::ConfigureBuiltIns({}); // offline again for the other tests
    Services::Analytics().LevelStart(3);

    // Levels 1, 2 and 3 were sent, but just level 2 fell between the two configurations, so the
    // file has exactly one line.
    std::ifstream analytics(dir.Path() / kAnalyticsFileName);
    std::string line, rest;
    std::getline(analytics, line);
    EXPECT_EQ(line, R"({"kind":"level_start","level":2})");
    EXPECT_FALSE(std::getline(analytics, rest)) << "only the event sent while configured";
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / kAchievementsFileName));
    // Starting from true means the check fails if the callback never runs.
    bool signedIn = true;
    Services::Games().SignIn([&](bool ok) { signedIn = ok; });
    EXPECT_FALSE(signedIn) << "back offline";
    EXPECT_EQ(capture.Errors(), 0);
}

} // namespace
