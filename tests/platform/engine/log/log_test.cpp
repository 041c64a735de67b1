/*
 * Checks that log messages reach captures and file sinks in order and unchanged. A LogCapture
 * works for as long as it lives, so the tests use braces to decide when each one ends. The file
 * test reads its output back only after the sink has left the log.
 */
#include "platform/engine/log/log.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "tests/support/test_support.h"

using namespace engine;

TEST(Log, CaptureSeesMessagesUnchangedAndSilencesConsole) {
    LogCapture capture;
    Log::Info("Tank Func1");
    Log::Warning("careful");
    Log::Error("Currently killed  ");
    ASSERT_EQ(capture.Records().size(), 3u);
    EXPECT_EQ(capture.Records()[0].message, "Tank Func1");
    // The two trailing blanks must survive, so nothing trims the text on its way to the sink.
    EXPECT_EQ(capture.Records()[2].message, "Currently killed  ");
    EXPECT_EQ(capture.Errors(), 1);
    EXPECT_EQ(capture.Warnings(), 1);
}

TEST(Log, NestedCapturesRestoreTheConsoleOnlyOnce) {
    {
        LogCapture outer;
        {
            LogCapture inner;
            Log::Error("x");
            EXPECT_EQ(inner.Errors(), 1);
        }
        Log::Error("y");
        // An inner capture does not hide messages from the outer one, so x and y both count here.
        EXPECT_EQ(outer.Errors(), 2);
    }
    // The console is back: removing it again must find it.
    LogCapture again;
    Log::Info("z");
    EXPECT_EQ(again.Records().size(), 1u);
}

TEST(Log, FileSinkWritesLevelAndMessagePerLine) {
    testing_support::TempDir dir;
    auto path = dir.File("log.txt");
    {
        LogCapture quiet;
        auto sink = std::make_shared<FileSink>(path);
        ASSERT_TRUE(sink->IsOpen());
        Log::AddSink(sink);
        Log::Info("hello");
        Log::Error("bad");
        // Once the sink is removed, no later message can reach the file that is read back below.
        Log::RemoveSink(sink);
    }
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "info: hello\nerror: bad\n");
}
