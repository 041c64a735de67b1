/*
 * Turns pointer drags on a widget into stick values for the shared touch controls, and keeps that
 * stick's output range in step with the widget's pixel limits. Publish registers the stick or
 * updates its range; Update calls it again whenever the limits differ from those last published.
 */
#include "platform/kits/tank/tank_joystick.h"

#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/kits/touch/touch_controls.h"

namespace kits::tank {

using engine::Vector2;

Vector2 TankJoystick::OutputRange() const {
    // With a travel of 70, a limit of 35 gives 0.5, -70 gives 1 and 140 is capped at 1. The floor
    // keeps a zero travel from dividing by zero.
    const float full = std::max(travel, 1e-3f);
    return {std::min(std::abs(movementRange.x) / full, 1.0f), std::min(std::abs(movementRange.y) / full, 1.0f)};
}

void TankJoystick::SetMovementRange(Vector2 range) {
    movementRange = range;
    Publish();
}

void TankJoystick::Publish() {
    touch::TouchControls* controls = touch::TouchControls::Current();
    // Returning before published_ is written leaves the limits marked as unpublished, so Update
    // can try again once controls exist.
    if (!controls) return;
    const Vector2 range = OutputRange();
    if (!controls->SetJoystickRange(joystickName, range)) controls->AddJoystick(joystickName, xAxis, yAxis, range);
    published_ = movementRange;
}

void TankJoystick::OnEnable() {
    Publish();
}

void TankJoystick::Update() {
    // Designers and guides may write the field directly.
    if (movementRange != published_) Publish();
}

void TankJoystick::OnPointerDown(const engine::PointerEventData& e) {
    pressAt_ = e.position;
}

void TankJoystick::OnDrag(const engine::PointerEventData& e) {
    // Travel counts from where the press began, not from the widget's centre.
    if (auto* controls = touch::TouchControls::Current())
        controls->WriteStick(joystickName, (e.position - pressAt_) / std::max(travel, 1e-3f));
}

void TankJoystick::OnPointerUp(const engine::PointerEventData&) {
    if (auto* controls = touch::TouchControls::Current()) controls->WriteStick(joystickName, {0, 0});
}

void TankJoystick::Reflect(engine::TypeBuilder<TankJoystick>& t) {
    t.Field("joystickName", &TankJoystick::joystickName)
        .Field("xAxis", &TankJoystick::xAxis)
        .Field("yAxis", &TankJoystick::yAxis)
        .Field("movementRange", &TankJoystick::movementRange)
        .Field("travel", &TankJoystick::travel)
        .Setter<Vector2>("SetMovementRange", [](TankJoystick& j, Vector2 r) { j.SetMovementRange(r); });
}

} // namespace kits::tank
