#pragma once
// The touch-controls configuration (content/input/touch_controls.json): which device input drives which
// touch-controls name, the look sensitivity and inversion of each axis, the sticks and the on-screen
// buttons. Each front end maps its devices with it; `fps check` and the runner's scripts check names
// against it. The file holds lists of records read through the checked data reader
// (platform/engine/scene/data_file.h). Device inputs are written "Device:Name":
//   Key:W  Key:LeftShift ...        keys by the engine's key names
//   Mouse:Left|Right|Middle          buttons;  Mouse:X, Mouse:Y (pixels moved, y up), Mouse:Wheel
//   Pad:A|B|X|Y|LeftBumper|RightBumper|Back|Start|Guide|LeftThumb|RightThumb|DpadUp|DpadDown|DpadLeft|DpadRight
//   Pad:LeftX|LeftY|RightX|RightY (y up)  Pad:LeftTrigger|RightTrigger (0..1)  Pad:DpadX|DpadY (-1, 0, 1)
//   Pad:Left|Right                   the sticks as a whole (for joysticks)
//   Touch:<id>                       an on-screen button;  Touch:Move (the on-screen stick)
//   Touch:LookX, Touch:LookY         the look area's drag, pixels, y up

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/scene/diagnostics.h"

namespace kits::touch {

/// Where the configuration lives inside a content folder.
inline constexpr std::string_view kTouchControlsInContent = "input/touch_controls.json";

/// Where a value comes from, resolved once so a frame reads it by index.
struct InputRef {
    enum class Kind : std::uint8_t {
        Key,
        MouseButton,
        MouseAxis,
        PadButton,
        PadAxis,
        PadStick,
        TouchButton,
        TouchStick,
        TouchAxis
    };
    Kind kind = Kind::Key;
    int index = 0;
    bool operator==(const InputRef&) const = default;
};

/// Axis indices of the mouse and the look area (TouchAxis).
enum MouseAxisIndex { kMouseX = 0, kMouseY = 1, kMouseWheel = 2 };
/// Gamepad axis indices (PadAxis), after the frontend's normalisation.
enum PadAxisIndex {
    kPadLeftX = 0,
    kPadLeftY,
    kPadRightX,
    kPadRightY,
    kPadLeftTrigger,
    kPadRightTrigger,
    kPadDpadX,
    kPadDpadY,
    kPadAxisCount
};
inline constexpr int kPadButtonCount = 15;

/// A touch-controls button held while any of its inputs is (an axis input counts past 0.5).
struct ButtonBinding {
    std::string name;
    std::vector<InputRef> inputs;
};

/// A touch-controls axis: the sum of its inputs times the sensitivity, negated when inverted.
struct AxisBinding {
    std::string name;
    std::vector<InputRef> inputs;
    float sensitivity = 1;
    bool invert = false;
};

/// A touch-controls joystick fed by sticks; its position is the sum of its inputs, inside the unit circle.
struct JoystickBinding {
    std::string name;
    std::string xAxis, yAxis;
    engine::Vector2 range{1, 1};
    std::vector<InputRef> inputs;
    engine::Vector2 sensitivity{1, 1};
    bool invertX = false;
    bool invertY = false;
};

/// An on-screen button: its id names it as a device input (Touch:<id>), the label is drawn (the id when
/// the file gives none).
struct OnScreenButton {
    std::string id;
    std::string label;
    static void Reflect(engine::TypeBuilder<OnScreenButton>& t);
};

// The file's entries as written; the reader turns their input names into InputRefs.
struct TouchButtonEntry {
    std::string name;
    std::vector<std::string> inputs;
    static void Reflect(engine::TypeBuilder<TouchButtonEntry>& t);
};
struct TouchAxisEntry {
    std::string name;
    std::vector<std::string> inputs;
    float sensitivity = 1;
    bool invert = false;
    static void Reflect(engine::TypeBuilder<TouchAxisEntry>& t);
};
struct TouchJoystickEntry {
    std::string name;
    std::string x, y;
    engine::Vector2 range{1, 1};
    std::vector<std::string> inputs;
    engine::Vector2 sensitivity{1, 1};
    bool invertX = false;
    bool invertY = false;
    static void Reflect(engine::TypeBuilder<TouchJoystickEntry>& t);
};

struct TouchConfig {
    std::vector<ButtonBinding> buttons;
    std::vector<AxisBinding> axes;
    std::vector<JoystickBinding> joysticks;
    std::vector<OnScreenButton> onScreenButtons;
    /// The on-screen stick's input name is Touch:Move; it is drawn when some joystick reads it.
    bool HasOnScreenStick() const;
    /// Index of the on-screen button with this id, or -1.
    int OnScreenIndex(std::string_view id) const;
};

/// Parses "Device:Name" against the on-screen buttons; false for an unknown device or name.
bool ParseInput(std::string_view text, const std::vector<OnScreenButton>& onScreen, InputRef& out);

/// Registers the file's record types (once; the readers call it themselves).
void RegisterTouchConfigTypes();

/// Reads the configuration; every error goes into diag (file, JSON pointer, expected and found) and the
/// entry (or the one input) is skipped, so the rest still works.
bool ReadTouchConfigText(std::string_view text, const std::string& file, TouchConfig& config,
                         engine::Diagnostics& diag);
bool ReadTouchConfigFile(const std::filesystem::path& path, TouchConfig& config, engine::Diagnostics& diag);

} // namespace kits::touch
