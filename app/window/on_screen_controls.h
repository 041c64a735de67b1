#pragma once
// The on-screen touch controls, as on a phone: a move stick at the bottom left, the configured buttons
// at the bottom right, and a look area (the rest of the screen's right half) that turns a drag into look
// movement. One pointer (the mouse) works them: a press that lands on the stick or a button keeps it
// until release; a press elsewhere goes to the game's interface when it hits an element there, and to
// the look area otherwise. Rects here are pixels from the top left, y down, as the window draws them.

#include <vector>

#include "app/window/input_mapping.h"
#include "platform/engine/ui/rect.h"

namespace frontend {

/// Where the controls sit for a screen size.
struct OnScreenLayout {
    engine::Vector2 stickCentre{0, 0};
    float stickRadius = 0;
    /// Half of the screen's right side above the bottom edge; the buttons sit over it.
    engine::Rect lookArea;
    /// One per configured on-screen button, in configuration order.
    std::vector<engine::Rect> buttons;
};

/// Scales with the screen's shorter side so the controls keep their size on a phone and a monitor alike.
OnScreenLayout LayoutControls(engine::Vector2 screenSize, int buttonCount);

/// The stick position for a pointer (y down) against the stick's centre: y up, inside the unit circle.
engine::Vector2 StickFromPointer(engine::Vector2 centre, float radius, engine::Vector2 pointer);

/// What one pointer is doing with the on-screen controls.
class OnScreenPointer {
public:
    enum class Grab { None, Stick, Button, Look, Interface };

    /// One frame: the pointer (top left, y down), whether its button is held, and whether the game's
    /// interface has an element under it. Writes the stick, look drag and buttons into the snapshot and
    /// returns true when the controls took the pointer (the interface must not see that press).
    bool Update(const OnScreenLayout& layout, engine::Vector2 pointer, bool held, bool interfaceHit,
                DeviceSnapshot& snapshot);
    Grab Current() const { return grab_; }
    int Button() const { return button_; }

private:
    Grab grab_ = Grab::None;
    int button_ = -1;
    engine::Vector2 last_{0, 0};
    bool wasHeld_ = false;
};

} // namespace frontend
