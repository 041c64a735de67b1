#pragma once
// Every finger on a phone's screen into one device snapshot. Each finger works the on-screen controls as
// the window's one pointer does (the stick, a button or the look area, held until it lifts), so a thumb on
// the stick and another dragging the look area act at once. The first finger the controls do not take is
// the interface's pointer, which is how menu buttons are tapped. The browser's mouse is one more finger.
//
// A tap can start and end between two frames: the finger still counts as held for one frame, so the game
// sees the press and then the release.

#include <functional>
#include <vector>

#include "app/window/input_mapping.h"
#include "app/window/on_screen_controls.h"

namespace web {

class FingerInput {
public:
    /// Positions in CSS pixels from the top left, y down.
    void Down(int id, engine::Vector2 position);
    void Move(int id, engine::Vector2 position);
    void Up(int id);
    /// Every finger lifted (the page lost focus, the browser cancelled the touches).
    void Cancel();

    /// One frame. With the controls shown every finger goes through them first; interfaceHit says
    /// whether the game's interface has an element under a point. Writes the stick, look drag, buttons
    /// and the interface's pointer (pixels from the bottom left, y up, for a screen of this height).
    void Apply(const frontend::OnScreenLayout& layout, bool controlsShown,
               const std::function<bool(engine::Vector2)>& interfaceHit, float screenHeight,
               frontend::DeviceSnapshot& snapshot);

    int Count() const { return static_cast<int>(fingers_.size()); }

private:
    struct Finger {
        int id = 0;
        engine::Vector2 position{0, 0};
        bool lifted = false;
        bool seenHeld = false; ///< a frame has seen it down
        bool released = false; ///< a frame has seen it up
        frontend::OnScreenPointer controls;
    };
    Finger* Find(int id);

    std::vector<Finger> fingers_;
    int interfaceFinger_ = -1;
    bool hasInterfaceFinger_ = false;
    engine::Vector2 lastPointer_{0, 0};
    frontend::DeviceSnapshot scratch_;
};

} // namespace web
