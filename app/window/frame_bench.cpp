/*
 * Decides which frames are timed and turns their durations into a mean, median and slowest.
 * FrameStart() and FrameEnd() must be called in pairs, with the same clock in seconds.
 */
#include "app/window/frame_bench.h"

#include <fmt/format.h>

#include <algorithm>
#include <numeric>

namespace frontend {

void FrameBench::FrameStart(bool inLevel, double now) {
    if (frames_ <= 0) return;
    // Leaving a level restarts the warm-up but keeps the times so far; with 30 warm-up frames, the
    // 31st in a row is the first timed.
    inLevel_ = inLevel ? inLevel_ + 1 : 0;
    timing_ = inLevel_ > warmUp_ && static_cast<int>(times_.size()) < frames_;
    start_ = now;
}

bool FrameBench::FrameEnd(double now) {
    if (!Measuring()) return false;
    times_.push_back((now - start_) * 1000.0);
    return static_cast<int>(times_.size()) == frames_;
}

double FrameBench::MeanMilliseconds() const {
    return times_.empty() ? 0 : std::accumulate(times_.begin(), times_.end(), 0.0) / static_cast<double>(times_.size());
}

std::string FrameBench::Report(int width, int height) const {
    std::vector<double> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    const double slowest = sorted.empty() ? 0 : sorted.back();
    return fmt::format("{} frames at {}x{}: mean {:.2f} ms per frame (median {:.2f}, slowest {:.2f})", times_.size(),
                       width, height, MeanMilliseconds(), median, slowest);
}

} // namespace frontend
