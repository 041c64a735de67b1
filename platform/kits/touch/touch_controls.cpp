/*
 * Keeps named controls in two layers: the Write calls change only pending values, and OnInput
 * turns those once per frame into the values that the reads return. OnInput feeds the sources
 * first, then settles buttons, joysticks and axes in that order. The static reads go through
 * current_, and no read creates a name, while button and axis writes create theirs on demand.
 */
#include "platform/kits/touch/touch_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/time.h"

namespace kits::touch {

using engine::Vector2;

TouchControls::TouchControls(engine::Engine& engine) : engine_(engine), previous_(current_) {
    engine_.AddSystem(this);
    current_ = this;
}

TouchControls::~TouchControls() {
    engine_.RemoveSystem(this);
    if (current_ == this) current_ = previous_;
}

// --- Reads -----------------------------------------------------------------------------------------

float TouchControls::GetAxis(std::string_view name) {
    return current_ ? current_->Axis(name) : 0.0f;
}
float TouchControls::GetAxisRaw(std::string_view name) {
    return current_ ? current_->AxisRaw(name) : 0.0f;
}
bool TouchControls::GetButton(std::string_view name) {
    return current_ && current_->Button(name);
}
bool TouchControls::GetButtonDown(std::string_view name) {
    return current_ && current_->ButtonDown(name);
}
bool TouchControls::GetButtonUp(std::string_view name) {
    return current_ && current_->ButtonUp(name);
}
// Asks the engine's input device directly, so it needs no TouchControls and does not wait for
// OnInput.
bool TouchControls::GetKey(engine::KeyCode key) {
    return engine::Engine::HasCurrent() && engine::Input::GetKey(key);
}

const TouchControls::AxisState* TouchControls::FindAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? nullptr : &it->second;
}

const TouchControls::ButtonState* TouchControls::FindButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? nullptr : &it->second;
}

float TouchControls::Axis(std::string_view name) const {
    const AxisState* a = FindAxis(name);
    return a ? a->value : 0.0f;
}
float TouchControls::AxisRaw(std::string_view name) const {
    const AxisState* a = FindAxis(name);
    return a ? a->raw : 0.0f;
}
bool TouchControls::Button(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->held;
}
bool TouchControls::ButtonDown(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->down;
}
bool TouchControls::ButtonUp(std::string_view name) const {
    const ButtonState* b = FindButton(name);
    return b && b->up;
}

// --- Configuration and writes ----------------------------------------------------------------------

TouchControls::AxisState& TouchControls::AxisSlot(std::string_view name) {
    auto it = axes_.find(name);
    if (it == axes_.end()) it = axes_.emplace(std::string(name), AxisState{}).first;
    return it->second;
}

void TouchControls::SetSensitivity(std::string_view axis, float unitsPerSecond) {
    AxisSlot(axis).sensitivity = std::max(unitsPerSecond, 0.0f);
}

// Both axis slots must exist before the joystick does, because OnInput uses the result of find on
// them unchecked. They are made before the names are moved from. Replacing a joystick also centres
// its stick.
void TouchControls::AddJoystick(std::string name, std::string xAxis, std::string yAxis, Vector2 range) {
    AxisSlot(xAxis);
    AxisSlot(yAxis);
    joysticks_.insert_or_assign(std::move(name), Joystick{std::move(xAxis), std::move(yAxis),
                                                          glm::max(range, Vector2(0.0f)), Vector2(0.0f)});
}

bool TouchControls::SetJoystickRange(std::string_view joystick, Vector2 range) {
    auto it = joysticks_.find(joystick);
    if (it == joysticks_.end()) return false;
    it->second.range = glm::max(range, Vector2(0.0f));
    return true;
}

Vector2 TouchControls::JoystickRange(std::string_view joystick) const {
    auto it = joysticks_.find(joystick);
    return it == joysticks_.end() ? Vector2(0.0f) : it->second.range;
}

void TouchControls::AddSource(InputSource* source) {
    // A source listed twice would be fed twice a frame, so duplicates are dropped. The list does
    // not own its sources.
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void TouchControls::RemoveSource(InputSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TouchControls::WriteButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonState{}).first;
    // Only the last value before OnInput counts: pressing and releasing an idle button between two
    // input phases raises neither flag.
    it->second.written = held;
}

void TouchControls::WriteAxis(std::string_view name, float raw) {
    AxisSlot(name).written = raw;
}

void TouchControls::WriteStick(std::string_view joystick, Vector2 position) {
    auto it = joysticks_.find(joystick);
    if (it != joysticks_.end()) it->second.position = position;
}

// --- The input phase -------------------------------------------------------------------------------

void TouchControls::OnInput() {
    // Indexed because a Feed that adds a source may reallocate the vector; the new source is then
    // fed in this same frame.
    for (std::size_t i = 0; i < sources_.size(); ++i)
        sources_[i]->Feed(*this);

    for (auto& [name, b] : buttons_) {
        // Both flags compare the new state with last frame's held, so held must be replaced last.
        b.down = b.written && !b.held;
        b.up = !b.written && b.held;
        b.held = b.written;
    }
    for (auto& [name, j] : joysticks_) {
        // With range (3, 2) a stick at (2, -0.5) is clamped to (1, -0.5) and gives (3, -1). This
        // runs before the axis loop so that the output is published in the same frame.
        Vector2 out = glm::clamp(j.position, Vector2(-1.0f), Vector2(1.0f)) * j.range;
        axes_.find(j.xAxis)->second.written = out.x;
        axes_.find(j.yAxis)->second.written = out.y;
    }
    const float dt = engine::Time::UnscaledDeltaTime();
    for (auto& [name, a] : axes_) {
        // The written value is kept, so a source need only report changes. At sensitivity 3, a
        // frame of 0.1 seconds moves the value at most 0.3 towards raw.
        a.raw = a.written;
        // Tested apart: infinity times a zero frame time would be NaN.
        if (std::isinf(a.sensitivity))
            a.value = a.raw;
        else
            a.value = engine::MoveTowards(a.value, a.raw, a.sensitivity * dt);
    }
}

} // namespace kits::touch
