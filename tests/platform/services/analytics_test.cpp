// The local analytics client: the exact lines of analytics.jsonl, and a failing disk that costs one error
// line and no events.
#include <filesystem>
#include <fstream>
#include <functional>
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

// These tests check the analytics client by its two outputs: the JSON lines on disk and the event
// records in memory. The first goes through the service registry, while the others build
// LocalAnalytics directly to control its folder or size limit. Every test works in its own
// temporary folder, so no lines carry over between them.
TEST(AnalyticsTest, EachEventIsOneLineInTheGivenShape) {
    testing_support::TempDir dir;
    ScopedServices services(services_test::LocalConfig(dir.Path()));
    AnalyticsService& analytics = Services::Analytics();
    struct Case {
        const char* why;
        std::function<void()> send;
        std::string line;
    };
    // Order matters: the cases share one file, and the checks after the loop pick events by their
    // position here.
    const Case cases[] = {
        {"no parameters: an empty params object",
         [&] { analytics.CustomEvent(AnalyticsEvent("Game Puse3")); },
         R"({"kind":"custom","name":"Game Puse3","params":{}})"},
        {"parameters in the order added, not sorted",
         [&] {
             analytics.CustomEvent(
                 AnalyticsEvent("Gun").Add("GunIndex", 2).Add("M4 Texture ", 1).Add("GunName", "M4"));
         },
         R"({"kind":"custom","name":"Gun","params":{"GunIndex":2,"M4 Texture ":1,"GunName":"M4"}})"},
        {"a key added again keeps its place and takes the new value",
         [&] {
             // b is added first and again last, so it stays ahead of a but carries "survival".
             analytics.CustomEvent(AnalyticsEvent("Mode").Add("b", 1).Add("a", "story").Add("b", "survival"));
         },
         R"({"kind":"custom","name":"Mode","params":{"b":"survival","a":"story"}})"},
        {"texts are escaped; a bad byte is replaced, not thrown",
         [&] { analytics.CustomEvent(AnalyticsEvent("Say \"hi\"\xff").Add("k", "a\\b")); },
         "{\"kind\":\"custom\",\"name\":\"Say \\\"hi\\\"\xef\xbf\xbd\",\"params\":{\"k\":\"a\\\\b\"}}"},
        {"level start", [&] { analytics.LevelStart(0); }, R"({"kind":"level_start","level":0})"},
        {"level complete", [&] { analytics.LevelComplete(10); }, R"({"kind":"level_complete","level":10})"},
        {"level fail", [&] { analytics.LevelFail(3); }, R"({"kind":"level_fail","level":3})"},
    };
    // Expected lines pile up and the whole file is read after each send, which shows that an event
    // reaches the disk at once and leaves earlier lines unchanged.
    Strings expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        c.send();
        expected.push_back(c.line);
        EXPECT_EQ(ReadLines(dir.Path() / kAnalyticsFileName), expected);
    }
    const auto& events = services.Analytics().Events();
    ASSERT_EQ(events.size(), expected.size());
    // Index 1 is the Gun event; its record keeps the numbers as numbers and the order in which
    // they were added.
    EXPECT_EQ(events[1].params,
              (std::vector<AnalyticsParam>{{"GunIndex", 2}, {"M4 Texture ", 1}, {"GunName", "M4"}}));
    // A level event has an empty name and no parameters; only its kind and level are set.
    EXPECT_EQ(events[5], (AnalyticsRecord{AnalyticsKind::LevelComplete, "", {}, 10}));
}

TEST(AnalyticsTest, AnUnwritableFolderLogsOneErrorAndEventsStayInMemory) {
    engine::LogCapture capture;
    testing_support::TempDir dir;
    // The folder is not created here, and the client does not create it either, so the first
    // writes fail.
    const auto folder = dir.Path() / "not-yet";
    LocalAnalytics analytics(folder);
    analytics.LevelStart(1);
    analytics.CustomEvent(AnalyticsEvent("Game Puse1"));
    // Two events failed to write but gave one error line, so a lasting disk fault does not flood
    // the log.
    EXPECT_EQ(capture.Errors(), 1);
    EXPECT_TRUE(capture.Contains("analytics.jsonl"));
    EXPECT_EQ(analytics.Events().size(), 2u);

    // Once the folder exists, the same client writes again without being rebuilt. Only the new
    // event reaches the file; the two that failed earlier stay in memory and are not written
    // later.
    std::filesystem::create_directory(folder);
    analytics.LevelFail(1);
    EXPECT_EQ(ReadLines(folder / kAnalyticsFileName), Strings{R"({"kind":"level_fail","level":1})"});

    // The empty name is refused with its own error, which brings the count to 2 even though the
    // disk now works.
    analytics.CustomEvent(AnalyticsEvent(""));
    EXPECT_EQ(capture.Errors(), 2);
    EXPECT_TRUE(capture.Contains("needs a name"));
    EXPECT_EQ(analytics.Events().size(), 3u) << "a nameless event is not kept";
}

TEST(AnalyticsTest, AFullFileRollsOverToOnePreviousFile) {
    testing_support::TempDir dir;
    LocalAnalytics analytics(dir.Path());
    // Each line is 34 bytes with its end: two fit in 80, a third starts a new file.
    analytics.SetMaxFileBytes(80);
    const auto line = [](int level) { return R"({"kind":"level_start","level":)" + std::to_string(level) + "}"; };
    // Two-digit levels keep every line the same length. Levels 10 and 11 take 68 bytes, so 12
    // would make 102 and rolls the file over; 14 does so again, and 12 and 13 replace 10 and 11 in
    // the previous file.
    for (int level = 10; level < 15; ++level)
        analytics.LevelStart(level);
    EXPECT_EQ(ReadLines(dir.Path() / kAnalyticsFileName), Strings{line(14)});
    EXPECT_EQ(ReadLines(dir.Path() / "analytics.jsonl.1"), (Strings{line(12), line(13)}))
        << "the previous file replaced, never a third";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(dir.Path()))
        ++files;
    EXPECT_EQ(files, 2u);
    // Rolling over drops old lines from disk only: levels 10 and 11 are in neither file but still
    // in Events().
    EXPECT_EQ(analytics.Events().size(), 5u) << "the run's events are all kept";
}

} // namespace
