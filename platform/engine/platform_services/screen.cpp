/*
 * Stores the screen size and the sleep timeout in one ScreenState, which the frontend writes and
 * the cameras read.
 */
#include "platform/engine/platform_services/screen.h"

#include <algorithm>

#include "platform/engine/core/engine.h"

namespace engine {

namespace {
struct ScreenState {
    int width = Screen::kDefaultWidth;
    int height = Screen::kDefaultHeight;
    int sleepTimeout = SleepTimeout::SystemSetting;
};
ScreenState& State() { return CurrentState<ScreenState>(); }
} // namespace

int Screen::Width() { return State().width; }
int Screen::Height() { return State().height; }

void Screen::SetSize(int width, int height) {
    // Camera::Aspect() and ScreenToViewportPoint divide by these values, so zero must not get in:
    // SetSize(0, -5) stores 1 by 1.
    State().width = std::max(width, 1);
    State().height = std::max(height, 1);
}

int Screen::SleepTimeout() { return State().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { State().sleepTimeout = value; }
void Screen::Reset() { State() = ScreenState{}; }

} // namespace engine
