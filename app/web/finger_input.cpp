/*
 * Touch events only edit the finger list; Apply, run once a frame, turns that list into the
 * snapshot and drops the fingers whose release it has just reported. Press and release are worked
 * out from what earlier frames saw, so Apply must run even while no events arrive.
 */
#include "app/web/finger_input.h"

#include <algorithm>

namespace web {

using engine::Vector2;

// Lifted entries are skipped, so an id reused before the next frame gets a fresh finger.
FingerInput::Finger* FingerInput::Find(int id) {
    for (Finger& f : fingers_)
        if (f.id == id && !f.lifted) return &f;
    return nullptr;
}

void FingerInput::Down(int id, Vector2 position) {
    if (Finger* f = Find(id)) {
        f->position = position; // a down we missed the up of
        return;
    }
    Finger f;
    f.id = id;
    f.position = position;
    fingers_.push_back(f);
}

void FingerInput::Move(int id, Vector2 position) {
    if (Finger* f = Find(id)) f->position = position;
}

// Only marks the finger: Apply still has to pass its release to the controls and the pointer.
void FingerInput::Up(int id) {
    if (Finger* f = Find(id)) f->lifted = true;
}

void FingerInput::Cancel() {
    for (Finger& f : fingers_)
        f.lifted = true;
}

void FingerInput::Apply(const frontend::OnScreenLayout& layout, bool controlsShown,
                        const std::function<bool(Vector2)>& interfaceHit, float screenHeight,
                        frontend::DeviceSnapshot& s) {
    std::fill(s.touchButtons.begin(), s.touchButtons.end(), false);
    s.touchStick = {0, 0};
    s.touchLook = {0, 0};
    // Scratch holds one finger's result at a time; looks add up, buttons combine, and a centred
    // stick never overwrites a deflected one.
    scratch_.touchButtons.resize(s.touchButtons.size());

    bool pointerHeld = false;
    for (Finger& f : fingers_) {
        const bool held = !f.lifted || !f.seenHeld;
        const bool pressed = held && !f.seenHeld;
        const bool hit = interfaceHit ? interfaceHit(f.position) : false;
        bool took = false;
        if (controlsShown) {
            took = f.controls.Update(layout, f.position, held, hit, scratch_);
            if (scratch_.touchStick.x != 0 || scratch_.touchStick.y != 0) s.touchStick = scratch_.touchStick;
            s.touchLook[0] += scratch_.touchLook[0];
            s.touchLook[1] += scratch_.touchLook[1];
            for (std::size_t i = 0; i < s.touchButtons.size(); ++i)
                if (scratch_.touchButtons[i]) s.touchButtons[i] = true;
        }
        // Claimed only on the press frame, so a finger sliding off a control never becomes the
        // pointer.
        if (pressed && !took && !hasInterfaceFinger_) {
            hasInterfaceFinger_ = true;
            interfaceFinger_ = f.id;
        }
        if (hasInterfaceFinger_ && f.id == interfaceFinger_ && (f.seenHeld || pressed)) {
            lastPointer_ = f.position;
            pointerHeld = held;
            if (!held) hasInterfaceFinger_ = false;
        }
        f.seenHeld = f.seenHeld || held;
        f.released = !held;
    }
    // A finger goes after the frame that saw it released.
    std::erase_if(fingers_, [](const Finger& f) { return f.released; });
    // Flips y: at height 720, y 100 becomes 620.
    s.pointer = {lastPointer_.x, screenHeight - lastPointer_.y};
    s.pointerButtons = {pointerHeld, false, false};
}

} // namespace web
