#pragma once
// Times frames of play for `fps-window --bench-frames N`: the first frames of a level are skipped (scene
// load, first uploads), then N frames are timed from the start of one to the end of the next (step,
// drawing, swap and a GL finish).

#include <string>
#include <vector>

namespace frontend {

class FrameBench {
public:
    explicit FrameBench(int frames, int warmUp = 30) : frames_(frames), warmUp_(warmUp) {}
    /// At the start of a frame: whether a level is playing, and the clock in seconds.
    void FrameStart(bool inLevel, double now);
    /// Whether this frame is timed (the caller waits for the GPU then).
    bool Measuring() const { return frames_ > 0 && timing_; }
    /// At the end of a frame; true once the last timed frame ended.
    bool FrameEnd(double now);
    /// "N frames at WxH: mean X ms per frame (median Y, slowest Z)".
    std::string Report(int width, int height) const;
    double MeanMilliseconds() const;

private:
    int frames_ = 0, warmUp_ = 0, inLevel_ = 0;
    bool timing_ = false;
    double start_ = 0;
    std::vector<double> times_; ///< ms per timed frame
};

} // namespace frontend
