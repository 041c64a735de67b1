// The session on disk, as `fps play` runs it: the settings store in the data folder keeps progress from
// run to run, --fresh plays on a temporary folder that goes afterwards, and a store that cannot be opened
// stops the start. Same seed, same run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/runner/runner_world.h"
#include "tests/support/test_support.h"

namespace runner_test {
namespace {

runner::PlayOptions OnDisk(const std::filesystem::path& dir) {
    runner::PlayOptions options = Options();
    options.session.memoryStore = false;
    options.session.dataDir = dir.string();
    return options;
}

TEST(Session, TheStoreInTheDataFolderKeepsProgressFromRunToRun) {
    testing_support::TempDir dir;
    {
        RunnerWorld first(OnDisk(dir.Path()));
        ASSERT_EQ(first.Finish().status, 0);
    }
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "settings.db"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "analytics.jsonl"));
    RunnerWorld second(OnDisk(dir.Path()));
    runner::PlayResult result = second.Finish();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.level, 2) << "the menu marked the level the first run unlocked";
    EXPECT_EQ(result.coinsBefore, second.run.GetTimeline().Missions().front().coinsBefore);
    EXPECT_GT(result.coinsBefore, 0) << "the first run's coins were kept";
}

TEST(Session, FreshPlaysOnATemporaryFolderThatGoesAfterwards) {
    std::filesystem::path used;
    {
        runner::PlayOptions options = Options();
        options.session.memoryStore = false;
        options.session.fresh = true;
        RunnerWorld w(options);
        used = w.run.Session().DataDir();
        EXPECT_TRUE(std::filesystem::exists(used / "settings.db"));
        EXPECT_EQ(w.Int("Coins"), 0);
    }
    EXPECT_FALSE(used.empty());
    EXPECT_FALSE(std::filesystem::exists(used));
}

TEST(Session, AStoreThatCannotBeOpenedStopsTheStartWithStatusTwo) {
    testing_support::TempDir dir;
    std::ofstream(dir.File("not-a-folder")) << "x";
    engine::LogCapture capture;
    runner::PlayRun run(OnDisk(dir.Path() / "not-a-folder"), {});
    EXPECT_EQ(run.Start(), 2);
    EXPECT_TRUE(capture.Contains("cannot open the settings store")) << "the reason is told";
}

TEST(Session, AMistakeInTheGameplaySceneStopsTheStartBeforeTheMenuLoads) {
    testing_support::TempDir dir;
    std::filesystem::copy(FPS_CONTENT_DIR, dir.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::path scene = dir.Path() / "scenes" / "gameplay" / "level02.json";
    std::ifstream in(scene);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const std::string from = R"("LevelTime": 150)";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), R"("LevelTime": "soon")");
    std::ofstream(scene) << text;

    runner::PlayOptions options = Options();
    options.session.contentDir = dir.Path();
    engine::LogCapture capture;
    runner::PlayRun run(options, {});
    EXPECT_EQ(run.Start(), 2);
    EXPECT_TRUE(capture.Contains("gameplay/level02.json: /object/"))
        << "the file and place of the mistake are told";
    EXPECT_EQ(run.Session().SceneIndex(), -1) << "nothing loaded";
}

TEST(Session, TheSameSeedPlaysTheSameRun) {
    auto play = [] {
        RunnerWorld w;
        runner::PlayResult result = w.Finish();
        return std::make_pair(result.frames, w.run.GetTimeline().Lines());
    };
    auto first = play();
    auto second = play();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
}

} // namespace
} // namespace runner_test
