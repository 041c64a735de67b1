#pragma once
// TankJoystick: the tank's on-screen joystick. It owns a touch-controls joystick (joystickName, writing
// xAxis and yAxis) and its movement ranges: the per-axis travel limits in pixels. A limit of 0 locks that
// axis (a guide teaching one axis narrows the other away); a limit under `travel` scales that axis's
// output down to limit / travel. The sign of a limit does not matter. Dragging the widget writes the
// stick; scripts write the same joystick by name, and the limits hold for both.

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/ui/event_system.h"

namespace kits::tank {

class TankJoystick final : public engine::Behaviour, public engine::PointerHandler {
public:
    std::string joystickName = "TankMove";
    std::string xAxis = "TankSteer";
    std::string yAxis = "TankThrottle";
    /// Travel limits (x, y) in pixels.
    engine::Vector2 movementRange{70, 70};
    /// Pixels of travel for full output.
    float travel = 70;

    void SetMovementRange(engine::Vector2 range);
    /// What the touch controls' joystick range is made from the limits.
    engine::Vector2 OutputRange() const;

    void OnEnable() override;
    void Update() override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;

    static void Reflect(engine::TypeBuilder<TankJoystick>& t);

private:
    void Publish();
    engine::Vector2 published_{-1, -1};
    engine::Vector2 pressAt_{0, 0};
};

} // namespace kits::tank
