#include "app/window/frame_bench.h"

#include <gtest/gtest.h>

namespace {

// Frames in the menu and the level's first frames are not timed; a return to the menu starts the warm-up
// again; the report ends the run after exactly N timed frames.
TEST(FrameBench, TimesOnlySettledFramesOfPlay) {
    frontend::FrameBench bench(3, 2);
    double now = 0;
    auto frame = [&](bool inLevel, double ms) {
        bench.FrameStart(inLevel, now);
        const bool measured = bench.Measuring();
        now += ms / 1000;
        const bool done = bench.FrameEnd(now);
        return std::pair{measured, done};
    };
    EXPECT_EQ(frame(false, 50), std::pair(false, false)); // menu
    EXPECT_EQ(frame(true, 90), std::pair(false, false));  // the level loads
    EXPECT_EQ(frame(true, 40), std::pair(false, false));
    EXPECT_EQ(frame(true, 10), std::pair(true, false));
    EXPECT_EQ(frame(false, 70), std::pair(false, false)); // back in the menu: warm up again
    EXPECT_EQ(frame(true, 70), std::pair(false, false));
    EXPECT_EQ(frame(true, 70), std::pair(false, false));
    EXPECT_EQ(frame(true, 20), std::pair(true, false));
    EXPECT_EQ(frame(true, 30), std::pair(true, true));
    EXPECT_NEAR(bench.MeanMilliseconds(), 20, 1e-6);
    EXPECT_EQ(bench.Report(1280, 720), "3 frames at 1280x720: mean 20.00 ms per frame (median 20.00, slowest 30.00)");
}

TEST(FrameBench, NothingIsTimedWithoutFrames) {
    frontend::FrameBench bench(0);
    for (int i = 0; i < 100; ++i) {
        bench.FrameStart(true, i);
        EXPECT_FALSE(bench.Measuring());
        EXPECT_FALSE(bench.FrameEnd(i + 0.01));
    }
}

} // namespace
