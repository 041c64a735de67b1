// The session on disk, as `fps play` runs it: the settings store in the data folder keeps progress from
// run to run, --fresh plays on a temporary folder that goes afterwards, and a store that cannot be opened
// stops the start; a disk that fills up mid-run is told and never reported as success. Same seed, same run.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

#include "platform/engine/settings/sqlite_settings_store.h"
#include "tests/app/runner/runner_world.h"
#include "tests/platform/engine/settings/full_disk_vfs.h"
#include "tests/support/test_support.h"

namespace runner_test {
namespace {

// Builds on the shared Options() and changes only where progress is kept: the memory store goes
// off and the store's files go under `dir`. Two runs given the same `dir` therefore share one
// store.
runner::PlayOptions OnDisk(const std::filesystem::path& dir) {
    runner::PlayOptions options = Options();
    options.session.memoryStore = false;
    options.session.dataDir = dir.string();
    return options;
}

TEST(Session, TheStoreInTheDataFolderKeepsProgressFromRunToRun) {
    testing_support::TempDir dir;
    int kept = 0;
    {
        // The inner block destroys the first world before its files are checked and before the
        // second world opens the same folder. `kept` is declared outside because firstResult goes
        // with the block.
        RunnerWorld first(OnDisk(dir.Path()));
        runner::PlayResult firstResult = first.Finish();
        ASSERT_EQ(firstResult.status, 0);
        kept = firstResult.coinsAfter;
    }
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "settings.db"));
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "analytics.jsonl"));
    RunnerWorld second(OnDisk(dir.Path()));
    runner::PlayResult result = second.Finish();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.level, 2) << "the menu marked the level the first run unlocked";
    // What the mission starts with may be less: the autopilot buys a better gun once it can afford one.
    EXPECT_EQ(result.coinsBefore, kept) << "the first run's coins were kept";
    // Without this, two runs that both had 0 coins would pass the comparison above.
    EXPECT_GT(result.coinsBefore, 0);
}

TEST(Session, FreshPlaysOnATemporaryFolderThatGoesAfterwards) {
    std::filesystem::path used;
    {
        runner::PlayOptions options = Options();
        options.session.memoryStore = false;
        options.session.fresh = true;
        RunnerWorld w(options);
        // The session picks the folder itself, so its path is copied out while the world still
        // lives.
        used = w.run.Session().DataDir();
        EXPECT_TRUE(std::filesystem::exists(used / "settings.db"));
        EXPECT_EQ(w.Int("Coins"), 0);
    }
    // An empty path does not exist either, so the next check would pass without a folder ever
    // having been named.
    EXPECT_FALSE(used.empty());
    EXPECT_FALSE(std::filesystem::exists(used));
}

TEST(Session, AStoreThatCannotBeOpenedStopsTheStartWithStatusTwo) {
    testing_support::TempDir dir;
    // The temporary stream closes at the end of this statement, leaving a plain file at the path
    // the run is then told to use as its data folder.
    std::ofstream(dir.File("not-a-folder")) << "x";
    engine::LogCapture capture;
    runner::PlayRun run(OnDisk(dir.Path() / "not-a-folder"), {});
    EXPECT_EQ(run.Start(), 2);
    EXPECT_TRUE(capture.Contains("cannot open the settings store")) << "the reason is told";
}

TEST(Session, AMistakeInTheGameplaySceneStopsTheStartBeforeTheMenuLoads) {
    testing_support::TempDir dir;
    // The mistake is written into a copy, so the real content that other tests load stays as it
    // is.
    std::filesystem::copy(FPS_CONTENT_DIR, dir.Path(), std::filesystem::copy_options::recursive);
    std::filesystem::path scene = dir.Path() / "scenes" / "gameplay" / "level02.json";
    std::ifstream in(scene);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    in.close();
    const std::string from = R"("LevelTime": 210)";
    // Stops here if the scene no longer holds this exact text; replace() would otherwise throw on
    // npos.
    ASSERT_NE(text.find(from), std::string::npos);
    // The file is still well-formed JSON; only the value's type is wrong, a string where a number
    // stood.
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

bool Says(const std::vector<std::string>& lines, std::string_view text) {
    return std::any_of(lines.begin(), lines.end(), [&](auto& line) { return line.find(text) != line.npos; });
}

// The balance the timeline last gave as stored: "coins A -> B ..." or "... coins stored B".
int LastCoinsShown(const std::vector<std::string>& lines) {
    // Only the balance after the change is captured: "coins 40 -> 65" gives 65, as does "coins
    // stored 65".
    static const std::regex shown(R"((?:coins \d+ -> |coins stored )(\d+))");
    // Each match overwrites the one before, so the latest wins; -1 means no line showed a balance,
    // which no real balance equals.
    int last = -1;
    for (const std::string& line : lines)
        for (auto m = std::sregex_iterator(line.begin(), line.end(), shown); m != std::sregex_iterator(); ++m)
            last = std::stoi((*m)[1]);
    return last;
}

TEST(Session, ADiskThatFillsUpMidRunIsToldAndTheStoredCoinsAreTheOnesShown) {
    struct Case {
        const char* why;
        bool roomBeforeTheEnd; // the disk has room again once the results show
        int status;
        std::string_view says;
    };
    const Case cases[] = {
        {"full to the end: the mission's coins are lost", false, 3, "settings not saved"},
        {"room again before the end: the last attempt saves them", true, 0, "settings saved again"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testing_support::TempDir dir;
        // Declared before the world and outside its block, so it is in place when the store opens
        // and outlives it.
        settings_test::FullDiskVfs vfs;
        engine::LogCapture capture;
        runner::PlayResult result;
        std::vector<std::string> lines;
        {
            RunnerWorld w(OnDisk(dir.Path()));
            ASSERT_TRUE(w.Until([&] { return w.InMission(); }));
            // The disk fills only once the mission is on, so the start itself has room to open the
            // store.
            vfs.SetFull(true);
            ASSERT_TRUE(w.Until([&] {
                auto* mission = w.run.GetTimeline().Current();
                return mission && mission->outcome != runner::Outcome::Playing;
            }));
            // With room again this empties the disk before Run() plays out the rest; otherwise it
            // stays full to the end.
            vfs.SetFull(!c.roomBeforeTheEnd);
            result = w.run.Run();
            lines = w.run.GetTimeline().Lines();
            // The mission paid in both cases, so a stored 0 means coins lost, not coins never
            // earned.
            EXPECT_GT(w.Int("Coins"), 0) << "the mission paid in this run";
        }
        vfs.SetFull(false);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.summary.find(" unsaved ") != std::string::npos, !c.roomBeforeTheEnd) << result.summary;
        EXPECT_TRUE(Says(lines, c.says));
        EXPECT_EQ(LastCoinsShown(lines), result.coinsAfter);
        // Read through a newly opened store after the world has gone, so the value comes from the
        // file and not from the run's memory.
        auto store = engine::SqliteSettingsStore::Open(dir.Path() / "settings.db");
        ASSERT_NE(store, nullptr);
        EXPECT_EQ(store->GetInt("Coins", 0), result.coinsAfter) << "the summary's coins are the stored ones";
        EXPECT_EQ(result.coinsAfter > 0, c.roomBeforeTheEnd);
    }
}

TEST(Session, TheSameSeedPlaysTheSameRun) {
    auto play = [] {
        // Each call builds its own world with the same default options; make_pair copies the
        // lines, which must outlive that world.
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
