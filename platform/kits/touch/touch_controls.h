#pragma once
// Named touch controls: virtual axes, buttons and joysticks that input sources write and game code reads
// by name. Sources write at any time; the written state is published once per frame in the input phase
// (TouchControls is an engine system, see docs/architecture.md "One frame"), so every Update of a frame
// sees the same state and a button's down and released flags are true in exactly one frame.
//
// Unknown names read as 0 or not held; nothing is reported. Reads look names up without allocating.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/input.h"
#include "platform/engine/math/math.h"

namespace kits::touch {

class TouchControls;

/// Something that writes controls once per frame: scripted steps, the keyboard, the on-screen controls.
class InputSource {
public:
    virtual ~InputSource() = default;
    /// Writes this frame's changes; runs in the input phase, before the state is published.
    virtual void Feed(TouchControls& controls) = 0;
};

/// A value that makes an axis follow its raw value at once.
inline constexpr float kInstant = engine::Infinity;

class TouchControls final : public engine::EngineSystem {
public:
    /// Joins the engine's frame and becomes the current controls; the engine must outlive it.
    explicit TouchControls(engine::Engine& engine);
    ~TouchControls() override;
    TouchControls(const TouchControls&) = delete;
    TouchControls& operator=(const TouchControls&) = delete;

    /// The most recently made controls still alive, or nullptr.
    static TouchControls* Current() { return current_; }

    // Reads on the current controls; 0 or false when there are none.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    /// A keyboard key held, from the engine's input device (Q, B, Escape, Space, digits ...).
    static bool GetKey(engine::KeyCode key);

    /// Smoothed value: follows the raw value at the axis's sensitivity.
    float Axis(std::string_view name) const;
    /// Raw value as the source wrote it (a joystick's after its range).
    float AxisRaw(std::string_view name) const;
    bool Button(std::string_view name) const;
    bool ButtonDown(std::string_view name) const;
    bool ButtonUp(std::string_view name) const;

    // Configuration (scene set-up or run time).
    /// Units per second the smoothed value moves towards the raw one, in unscaled (real) time so a paused
    /// game still eases; kInstant (the default) follows at once, 0 freezes it.
    void SetSensitivity(std::string_view axis, float unitsPerSecond);
    /// A joystick writing xAxis and yAxis: each the stick position clamped to [-1, 1] times the axis's
    /// range, so the range both scales and limits the output. Adding an existing name replaces it.
    void AddJoystick(std::string name, std::string xAxis, std::string yAxis, engine::Vector2 range = {1, 1});
    /// False for an unknown joystick. Negative ranges count as 0.
    bool SetJoystickRange(std::string_view joystick, engine::Vector2 range);
    /// (0, 0) for an unknown joystick.
    engine::Vector2 JoystickRange(std::string_view joystick) const;

    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);

    // Writes, published in the next input phase. A joystick owns its axes: its output replaces what a
    // source wrote to them. With several sources on one name the last write of the frame wins.
    void WriteButton(std::string_view name, bool held);
    void WriteAxis(std::string_view name, float raw);
    /// Unknown joysticks are ignored.
    void WriteStick(std::string_view joystick, engine::Vector2 position);

    /// Runs the sources, then publishes: buttons' down/released flags, joystick outputs, axis smoothing.
    void OnInput() override;

private:
    struct AxisState {
        float written = 0;
        float raw = 0;
        float value = 0;
        float sensitivity = kInstant;
    };
    struct ButtonState {
        bool written = false;
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct Joystick {
        std::string xAxis, yAxis;
        engine::Vector2 range{1, 1};
        engine::Vector2 position{0, 0};
    };
    template <class V>
    using NameMap = std::unordered_map<std::string, V, engine::StringHash, std::equal_to<>>;

    AxisState& AxisSlot(std::string_view name);
    const AxisState* FindAxis(std::string_view name) const;
    const ButtonState* FindButton(std::string_view name) const;

    engine::Engine& engine_;
    NameMap<AxisState> axes_;
    NameMap<ButtonState> buttons_;
    NameMap<Joystick> joysticks_;
    std::vector<InputSource*> sources_;
    TouchControls* previous_ = nullptr;
    static inline TouchControls* current_ = nullptr;
};

} // namespace kits::touch
