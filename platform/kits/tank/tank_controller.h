#pragma once
// TankController: a tracked vehicle on the physics engine. The rigid body on its object rides on
// ray-cast suspension (one spring and damper per road wheel, two tracks); the tracks drive it, hold it
// against side slip and skid-steer it (each track's speed is the throttle's plus or minus the steer's
// share, so the tank turns on the spot at standstill). Speed and travel direction are read the way the
// follow camera reads a vehicle: km/h and 1 forward / -1 reverse.
//
// Input: the touch-controls axes named in throttleAxis and steerAxis while canControl is set and no
// external controller drives it; otherwise SetInput. Forces are applied in FixedUpdate.

#include <string>

#include "platform/engine/core/component.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/tank/tank_detail.h"

namespace kits::tank {

class TankController final : public engine::Behaviour {
public:
    /// The player may drive it now (dashboard buttons check this).
    bool canControl = true;
    /// An AI or script drives it through SetInput; the on-screen controls are not read.
    bool externalController = false;
    bool engineRunning = false;
    bool headlightsOn = false;
    /// Light objects shown exactly while headlightsOn.
    engine::List<engine::Ref<engine::GameObject>> headlights;
    std::string throttleAxis = "TankThrottle";
    std::string steerAxis = "TankSteer";

    // Running gear, in the object's own axes (metres).
    float trackWidth = 2.6f;
    float trackLength = 4.4f;
    int wheelsPerTrack = 4;
    /// Height of the suspension mounts.
    float mountHeight = 0.3f;
    float suspensionTravel = 0.5f;
    float wheelRadius = 0.35f;
    /// Damping as a share of critical damping.
    float damping = 0.6f;

    // Drive.
    float maxForwardSpeed = 45; ///< km/h
    float maxReverseSpeed = 15; ///< km/h
    float acceleration = 5;     ///< m/s² the tracks can give
    float brakeDeceleration = 8;
    /// Track speed difference at full steer, m/s (turns on the spot at standstill).
    float steerTrackSpeed = 3.5f;
    /// Side grip, as a share of gravity.
    float grip = 1.2f;

    void StartEngine();
    /// Clears the engine-running flag: the tank brakes to a stop.
    void StopEngine();
    void ToggleHeadlights();
    /// Throttle and steer in [-1, 1] (positive steer turns right), for external drivers.
    void SetInput(float throttle, float steer);

    /// Forward speed, km/h, not signed.
    float Speed() const { return speed_; }
    /// 1 forward, -1 reverse (kept while standing).
    int Direction() const { return direction_; }
    /// Road wheels touching ground after the last physics step.
    int GroundedWheels() const { return grounded_; }
    float Throttle() const { return throttle_; }
    float Steer() const { return steer_; }
    engine::Rigidbody* Body() const { return body_.Get(); }
    /// Compression of a road wheel's spring (m), side 0 left, 1 right.
    float Compression(int side, int wheel) const;

    void Awake() override;
    void Update() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<TankController>& t);

private:
    engine::Ref<engine::Rigidbody> body_;
    float throttle_ = 0, steer_ = 0;
    float speed_ = 0;
    int direction_ = 1;
    int grounded_ = 0;
    detail::Scratch<engine::RaycastHit> hits_;
    std::array<float, 2 * detail::kMaxWheels> compression_{};
};

} // namespace kits::tank
