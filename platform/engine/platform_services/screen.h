#pragma once
// The screen the game draws on. A frontend sets the size when its window changes; the headless runner
// keeps the default. Screen space is in pixels with the origin at the bottom left, y up, like the pointer.

namespace engine {

/// Values for Screen::SetSleepTimeout besides a number of seconds.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

/// The screen size and sleep setting.
class Screen {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    static int Width();
    static int Height();
    /// Set by the frontend; sizes below one pixel are raised to one.
    static void SetSize(int width, int height);
    /// Seconds of no input before the device may dim, or a SleepTimeout value.
    static int SleepTimeout();
    static void SetSleepTimeout(int value);
    /// Back to the defaults (tests).
    static void Reset();
};

} // namespace engine
