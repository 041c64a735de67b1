#pragma once
// From the devices to the game: one snapshot per frame of the keyboard, mouse, gamepad and on-screen
// controls, written by the window and read by two things in the engine's input phase: the engine's own
// input device (keys, pointer, touches, a few named axes) and the touch-controls source, which turns it
// into the touch-controls names by the configuration.

#include <array>
#include <bitset>
#include <vector>

#include "app/window/touch_config.h"
#include "platform/engine/core/input.h"
#include "platform/kits/touch/touch_controls.h"

namespace frontend {

/// One frame of every device, in the engine's conventions (pixels from the bottom left, y up).
struct DeviceSnapshot {
    std::bitset<engine::kKeyCodeCount> keys;
    /// The engine's pointer and its buttons: what the interface sees.
    engine::Vector2 pointer{0, 0};
    std::array<bool, 3> pointerButtons{};
    /// Mouse buttons as game controls (fire, zoom): the window leaves out presses the interface took.
    std::array<bool, 3> mouseButtons{};
    /// Mouse movement this frame (pixels, y up; zero unless the cursor is held for looking) and wheel.
    std::array<float, 3> mouseAxes{};
    /// Normalised gamepad: sticks y up, triggers 0..1, d-pad axes -1/0/1.
    std::array<float, kPadAxisCount> padAxes{};
    std::array<bool, kPadButtonCount> padButtons{};
    /// On-screen controls: the stick inside the unit circle, the look drag (pixels, y up), the buttons held
    /// by configuration index.
    engine::Vector2 touchStick{0, 0};
    std::array<float, 2> touchLook{};
    std::vector<bool> touchButtons;
};

/// GLFW's key code as the engine's, or None for keys the engine has no name for.
engine::KeyCode KeyFromGlfw(int glfwKey);

/// Fills the snapshot's gamepad from GLFW's gamepad state (6 axes, 15 buttons): y flipped up, triggers
/// from -1..1 to 0..1, the d-pad buttons also as axes.
void SetPadFromGlfw(const float* axes, const unsigned char* buttons, DeviceSnapshot& snapshot);

/// A value from the snapshot: an axis as is, a button as 0 or 1.
float ReadValue(const DeviceSnapshot& snapshot, InputRef input);
/// A stick input's position (PadStick or TouchStick); zero for other kinds.
engine::Vector2 ReadStick(const DeviceSnapshot& snapshot, InputRef input);

/// The engine's device: copies the snapshot's keys, pointer and touches into the frame, and the mouse
/// movement as the engine's "Mouse X" / "Mouse Y" / "Mouse ScrollWheel" axes.
class SnapshotDevice final : public engine::InputDevice {
public:
    explicit SnapshotDevice(const DeviceSnapshot& snapshot) : snapshot_(snapshot) {}
    void Poll(engine::RawInput& state) override;

private:
    const DeviceSnapshot& snapshot_;
};

/// Writes every configured touch-controls name from the snapshot, once per frame (one write per name,
/// so keyboard, mouse, gamepad and on-screen inputs of one name combine instead of overwriting).
class SnapshotSource final : public kits::touch::InputSource {
public:
    SnapshotSource(const TouchConfig& config, const DeviceSnapshot& snapshot)
        : config_(config), snapshot_(snapshot) {}
    /// Adds the configured joysticks to the controls (at start-up).
    void Configure(kits::touch::TouchControls& controls) const;
    void Feed(kits::touch::TouchControls& controls) override;

private:
    const TouchConfig& config_;
    const DeviceSnapshot& snapshot_;
};

} // namespace frontend
