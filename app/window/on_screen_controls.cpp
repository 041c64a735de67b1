/*
 * Places the touch controls for a screen size and turns one pointer into stick, look and button
 * values in the device snapshot. LayoutControls supplies the rects that OnScreenPointer::Update
 * tests a new press against. Update picks an owner for the press once, on the frame it begins, and
 * later frames only translate the pointer for that owner until release. It finds the start of a
 * press by comparing with the previous call, so it has to run on released frames too.
 */
#include "app/window/on_screen_controls.h"

#include <algorithm>
#include <cmath>

namespace frontend {

using engine::Rect;
using engine::Vector2;

OnScreenLayout LayoutControls(Vector2 size, int buttonCount) {
    OnScreenLayout layout;
    const float unit = std::min(size.x, size.y);
    const float margin = unit * 0.06f;
    layout.stickRadius = unit * 0.13f;
    layout.stickCentre = {margin + layout.stickRadius, size.y - margin - layout.stickRadius};

    // Buttons in a column pair at the bottom right: the first (fire) largest at the corner.
    const float big = unit * 0.16f;
    const float small = unit * 0.11f;
    const float gap = unit * 0.03f;
    for (int i = 0; i < buttonCount; ++i) {
        Rect r;
        if (i == 0) {
            r = {size.x - margin - big, size.y - margin - big, big, big};
        } else {
            // Then around it: left of it, above it, then further out on both.
            const int ring = (i - 1) / 2;
            // Odd i goes left of the first button and even i above it, one pair per ring: i = 3 is
            // ring 1 on the left, i = 4 is ring 1 above.
            const bool left = (i - 1) % 2 == 0;
            const float step = small + gap;
            if (left)
                r = {size.x - margin - big - gap - small - ring * step, size.y - margin - small, small,
                     small};
            else
                r = {size.x - margin - small, size.y - margin - big - gap - small - ring * step, small,
                     small};
        }
        layout.buttons.push_back(r);
    }
    layout.lookArea = {size.x * 0.5f, 0, size.x * 0.5f, size.y};
    return layout;
}

Vector2 StickFromPointer(Vector2 centre, float radius, Vector2 pointer) {
    // A default layout has radius 0, which would divide by zero below.
    if (radius <= 0) return {0, 0};
    Vector2 p{(pointer.x - centre.x) / radius, (centre.y - pointer.y) / radius};
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    // Past the rim the direction stays and the length stops at 1: radius 100 with the pointer 300
    // to the right gives (3, 0), then (1, 0).
    return length > 1 ? p / length : p;
}

bool OnScreenPointer::Update(const OnScreenLayout& layout, Vector2 pointer, bool held, bool interfaceHit,
                             DeviceSnapshot& s) {
    std::fill(s.touchButtons.begin(), s.touchButtons.end(), false);
    s.touchStick = {0, 0};
    s.touchLook = {0, 0};

    // Sliding onto a button during a press that began elsewhere does not press it.
    if (held && !wasHeld_) {
        grab_ = Grab::None;
        button_ = -1;
        for (std::size_t i = 0; i < layout.buttons.size() && grab_ == Grab::None; ++i)
            if (layout.buttons[i].Contains(pointer)) {
                grab_ = Grab::Button;
                button_ = static_cast<int>(i);
            }
        // The stick takes presses a little outside its ring: thumbs miss.
        const Vector2 d = pointer - layout.stickCentre;
        if (grab_ == Grab::None && layout.stickRadius > 0 &&
            std::sqrt(d.x * d.x + d.y * d.y) <= layout.stickRadius * 1.3f)
            grab_ = Grab::Stick;
        if (grab_ == Grab::None) grab_ = interfaceHit ? Grab::Interface : Grab::None;
        // Tested last because the look area lies under the buttons and would otherwise take their
        // presses.
        if (grab_ == Grab::None && layout.lookArea.Contains(pointer)) grab_ = Grab::Look;
        // The drag starts here, so a new look press begins with zero movement instead of a jump
        // from the previous one.
        last_ = pointer;
    } else if (!held) {
        grab_ = Grab::None;
        button_ = -1;
    }
    wasHeld_ = held;

    switch (grab_) {
    case Grab::Stick:
        s.touchStick = StickFromPointer(layout.stickCentre, layout.stickRadius, pointer);
        break;
    case Grab::Button:
        // A layout with more buttons than the snapshot has slots still takes the press but writes
        // nothing.
        if (button_ >= 0 && static_cast<std::size_t>(button_) < s.touchButtons.size())
            s.touchButtons[static_cast<std::size_t>(button_)] = true;
        break;
    case Grab::Look:
        s.touchLook = {pointer.x - last_.x, last_.y - pointer.y};
        last_ = pointer;
        break;
    case Grab::Interface:
    case Grab::None:
        break;
    }
    return grab_ == Grab::Stick || grab_ == Grab::Button || grab_ == Grab::Look;
}

} // namespace frontend
