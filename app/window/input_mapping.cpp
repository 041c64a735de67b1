/*
 * Turns raw keyboard, mouse, gamepad and touch state into the values a game reads. Key numbers and
 * pad arrays from GLFW are first converted to the engine's codes and sign conventions. A device
 * snapshot then leaves by two routes: Poll copies keys, pointer and mouse axes into the engine's
 * raw input, while Feed evaluates the configured bindings and writes named buttons, axes and
 * sticks to the touch controls. Both routes only read the snapshot, so it has to be filled before
 * they run.
 */
#include "app/window/input_mapping.h"

#include <cmath>

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h> // key and gamepad constants only: this library never calls GLFW

namespace frontend {

using engine::KeyCode;
using engine::Vector2;
using Kind = InputRef::Kind;

// Letters, digits and function keys are consecutive in both numberings, so an offset is enough;
// the rest go through the switch. GLFW numbers letters as capitals and the engine as lower case: W
// is 87 there and becomes 97 + 22 = 119. F5 becomes 282 + 4 = 286.
KeyCode KeyFromGlfw(int key) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) return static_cast<KeyCode>(97 + (key - GLFW_KEY_A));
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) return static_cast<KeyCode>(48 + (key - GLFW_KEY_0));
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F12) return static_cast<KeyCode>(282 + (key - GLFW_KEY_F1));
    switch (key) {
    case GLFW_KEY_BACKSPACE:
        return KeyCode::Backspace;
    case GLFW_KEY_TAB:
        return KeyCode::Tab;
    case GLFW_KEY_ENTER:
        return KeyCode::Return;
    // Both Enter keys give the same code, so bindings can't tell them apart.
    case GLFW_KEY_KP_ENTER:
        return KeyCode::Return;
    case GLFW_KEY_ESCAPE:
        return KeyCode::Escape;
    case GLFW_KEY_SPACE:
        return KeyCode::Space;
    case GLFW_KEY_DELETE:
        return KeyCode::Delete;
    case GLFW_KEY_UP:
        return KeyCode::UpArrow;
    case GLFW_KEY_DOWN:
        return KeyCode::DownArrow;
    case GLFW_KEY_RIGHT:
        return KeyCode::RightArrow;
    case GLFW_KEY_LEFT:
        return KeyCode::LeftArrow;
    case GLFW_KEY_RIGHT_SHIFT:
        return KeyCode::RightShift;
    case GLFW_KEY_LEFT_SHIFT:
        return KeyCode::LeftShift;
    case GLFW_KEY_RIGHT_CONTROL:
        return KeyCode::RightControl;
    case GLFW_KEY_LEFT_CONTROL:
        return KeyCode::LeftControl;
    case GLFW_KEY_RIGHT_ALT:
        return KeyCode::RightAlt;
    case GLFW_KEY_LEFT_ALT:
        return KeyCode::LeftAlt;
    // Unmapped keys, GLFW_KEY_UNKNOWN (-1) among them, end here.
    default:
        return KeyCode::None;
    }
}

// Both arrays must be in GLFW's gamepad layout, with at least kPadButtonCount buttons.
void SetPadFromGlfw(const float* axes, const unsigned char* buttons, DeviceSnapshot& s) {
#ifndef GLFW_GAMEPAD_AXIS_LEFT_X
    // Emscripten's GLFW 3.2 has no gamepad state; the browser's front end reads no pads.
    (void)axes, (void)buttons, (void)s;
#else
    s.padAxes[kPadLeftX] = axes[GLFW_GAMEPAD_AXIS_LEFT_X];
    // GLFW reports a stick pushed up as negative; the sign is turned so that up is positive, as on
    // the D-pad axis below.
    s.padAxes[kPadLeftY] = -axes[GLFW_GAMEPAD_AXIS_LEFT_Y];
    s.padAxes[kPadRightX] = axes[GLFW_GAMEPAD_AXIS_RIGHT_X];
    s.padAxes[kPadRightY] = -axes[GLFW_GAMEPAD_AXIS_RIGHT_Y];
    // Triggers rest at -1 and reach 1 when fully pulled; this maps them to 0..1, so a half pull
    // (0) reads 0.5.
    s.padAxes[kPadLeftTrigger] = (axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] + 1) * 0.5f;
    s.padAxes[kPadRightTrigger] = (axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] + 1) * 0.5f;
    for (int i = 0; i < kPadButtonCount; ++i)
        s.padButtons[static_cast<std::size_t>(i)] = buttons[i] == GLFW_PRESS;
    // Opposite directions held together cancel to 0.
    auto dpad = [&](int plus, int minus) {
        return (buttons[plus] == GLFW_PRESS ? 1.0f : 0.0f) - (buttons[minus] == GLFW_PRESS ? 1.0f : 0.0f);
    };
    s.padAxes[kPadDpadX] = dpad(GLFW_GAMEPAD_BUTTON_DPAD_RIGHT, GLFW_GAMEPAD_BUTTON_DPAD_LEFT);
    s.padAxes[kPadDpadY] = dpad(GLFW_GAMEPAD_BUTTON_DPAD_UP, GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
#endif
}

// Reads one input as a number: buttons give 0 or 1, axes their stored value. An index past the end
// of its array reads as 0.
float ReadValue(const DeviceSnapshot& s, InputRef in) {
    const auto i = static_cast<std::size_t>(in.index);
    switch (in.kind) {
    case Kind::Key:
        return i < s.keys.size() && s.keys[i] ? 1.0f : 0.0f;
    case Kind::MouseButton:
        return i < s.mouseButtons.size() && s.mouseButtons[i] ? 1.0f : 0.0f;
    case Kind::MouseAxis:
        return i < s.mouseAxes.size() ? s.mouseAxes[i] : 0.0f;
    case Kind::PadButton:
        return i < s.padButtons.size() && s.padButtons[i] ? 1.0f : 0.0f;
    case Kind::PadAxis:
        return i < s.padAxes.size() ? s.padAxes[i] : 0.0f;
    case Kind::TouchButton:
        return i < s.touchButtons.size() && s.touchButtons[i] ? 1.0f : 0.0f;
    case Kind::TouchAxis:
        return i < s.touchLook.size() ? s.touchLook[i] : 0.0f;
    // Sticks have two components and go through ReadStick instead.
    case Kind::PadStick:
    case Kind::TouchStick:
        return 0.0f;
    }
    return 0.0f;
}

// Index 0 is the left pad stick and any other index the right; kinds that aren't sticks add
// nothing to a sum.
Vector2 ReadStick(const DeviceSnapshot& s, InputRef in) {
    if (in.kind == Kind::TouchStick) return s.touchStick;
    if (in.kind != Kind::PadStick) return {0, 0};
    return in.index == 0 ? Vector2{s.padAxes[kPadLeftX], s.padAxes[kPadLeftY]}
                         : Vector2{s.padAxes[kPadRightX], s.padAxes[kPadRightY]};
}

// The keys are copied first because the mouse buttons are then written over their slots; the other
// order would lose them.
void SnapshotDevice::Poll(engine::RawInput& state) {
    state.keys = snapshot_.keys;
    state.pointer = snapshot_.pointer;
    state.pointerButtons = snapshot_.pointerButtons;
    // The engine's mouse buttons count as keys too, as game code reads Mouse0 both ways.
    for (std::size_t b = 0; b < 3; ++b)
        state.keys[static_cast<std::size_t>(KeyCode::Mouse0) + b] = snapshot_.pointerButtons[b];
    state.axes["Mouse X"] = snapshot_.mouseAxes[kMouseX];
    state.axes["Mouse Y"] = snapshot_.mouseAxes[kMouseY];
    state.axes["Mouse ScrollWheel"] = snapshot_.mouseAxes[kMouseWheel];
}

// Registers the joysticks under the same names Feed writes to.
void SnapshotSource::Configure(kits::touch::TouchControls& controls) const {
    for (const auto& j : config_.joysticks)
        controls.AddJoystick(j.name, j.xAxis, j.yAxis, j.range);
}

// Combines all inputs bound to a control, so several devices can drive it at once.
void SnapshotSource::Feed(kits::touch::TouchControls& controls) {
    for (const auto& b : config_.buttons) {
        bool held = false;
        // Any one input is enough, but an analog one must pass half way: a trigger at 0.5 isn't
        // held, at 0.51 it is.
        for (const auto& in : b.inputs)
            held = held || ReadValue(snapshot_, in) > 0.5f;
        // Written even when false, so that a release is passed on too.
        controls.WriteButton(b.name, held);
    }
    for (const auto& a : config_.axes) {
        float sum = 0;
        for (const auto& in : a.inputs)
            sum += ReadValue(snapshot_, in);
        // The sum isn't clamped: inputs of 0.6 and 0.7 at sensitivity 2 give 2.6.
        controls.WriteAxis(a.name, sum * a.sensitivity * (a.invert ? -1.0f : 1.0f));
    }
    for (const auto& j : config_.joysticks) {
        Vector2 p{0, 0};
        for (const auto& in : j.inputs)
            p += ReadStick(snapshot_, in);
        // Scaled before the length limit, so sensitivity 2 reaches full deflection at half push.
        p *= j.sensitivity;
        if (j.invertX) p.x = -p.x;
        if (j.invertY) p.y = -p.y;
        // A pad and the on-screen stick pushed together still make one full deflection.
        const float length = std::sqrt(p.x * p.x + p.y * p.y);
        // Dividing by the length keeps the direction: (0.6, 0.8) plus (0, 1) is (0.6, 1.8), length
        // about 1.9, and becomes about (0.32, 0.95). Shorter vectors stay as they are, and a
        // centred stick never divides by zero.
        if (length > 1) p /= length;
        controls.WriteStick(j.name, p);
    }
}

} // namespace frontend
