/*
 * Simulates a tracked vehicle with forces on one rigid body. Update samples the input and
 * FixedUpdate uses it in the physics step: first the wheel rays and spring forces, then the speed
 * readings, then drive, side grip and turning. The number of wheels touching ground and their
 * summed normals link the two halves, as they set how strongly and in which plane the tracks act.
 * Awake must have found the body before the first physics step.
 */
#include "platform/kits/tank/tank_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/kits/touch/touch_controls.h"

namespace kits::tank {

using engine::Vector3;

namespace {
// Metres per second to km/h: 12.5 m/s is 45 km/h.
constexpr float kKmh = 3.6f;
// Below this forward speed (m/s) the travel direction keeps its last value.
constexpr float kDirectionSpeed = 0.3f;
} // namespace

void TankController::StartEngine() {
    engineRunning = true;
}

void TankController::StopEngine() {
    engineRunning = false;
}

void TankController::ToggleHeadlights() {
    headlightsOn = !headlightsOn;
}

void TankController::SetInput(float throttle, float steer) {
    throttle_ = engine::Clamp(throttle, -1.0f, 1.0f);
    steer_ = engine::Clamp(steer, -1.0f, 1.0f);
}

float TankController::Compression(int side, int wheel) const {
    // Both sides share one flat array, each with kMaxWheels slots however many wheels are in use.
    // A wheel in the air reads 0, as does an index outside the array.
    const int i = side * detail::kMaxWheels + wheel;
    return i >= 0 && i < static_cast<int>(compression_.size()) ? compression_[static_cast<std::size_t>(i)] : 0;
}

void TankController::Awake() {
    body_ = GetComponent<engine::Rigidbody>();
    // A parked tank must still feel the next input.
    if (body_) body_->sleepThreshold = 0;
}

void TankController::Update() {
    if (canControl && !externalController)
        SetInput(touch::TouchControls::GetAxisRaw(throttleAxis), touch::TouchControls::GetAxisRaw(steerAxis));
    for (const auto& light : headlights)
        if (light && light->ActiveSelf() != headlightsOn) light->SetActive(headlightsOn);
}

void TankController::FixedUpdate() {
    engine::Rigidbody& body = *body_;
    const float dt = engine::Time::DeltaTime();
    // The accelerations below divide by the step length.
    if (dt <= 0) return;
    // Two at least, because the spacing divides by wheels - 1; at most kMaxWheels, the slots a
    // side has in the compression array.
    const int wheels = std::clamp(wheelsPerTrack, 2, detail::kMaxWheels);
    const float mass = std::max(body.mass, 1e-3f);
    const float g = engine::Length(engine::Physics::Gravity());
    const Vector3 up = transform.Up();
    const float rayLength = suspensionTravel + wheelRadius;
    // Springs sized so that the tank rests at half travel; dampers as a share of critical.
    const float share = mass / (2.0f * static_cast<float>(wheels));
    // With 8000 kg on 8 wheels, gravity 9.81 and 0.5 m of travel, a wheel carries 1000 kg and gets
    // 39240 N/m, so 0.25 m of compression gives the 9810 N that hold its share.
    const float spring = share * g / std::max(0.5f * suspensionTravel, 1e-3f);
    const float damper = damping * 2.0f * std::sqrt(spring * share);

    grounded_ = 0;
    Vector3 normal{0, 0, 0};
    compression_.fill(0);
    for (int side = 0; side < 2; ++side) {
        const float x = (side == 0 ? -0.5f : 0.5f) * trackWidth;
        for (int w = 0; w < wheels; ++w) {
            // Spreads the wheels evenly from rear to front: a length of 4.4 with 4 wheels gives
            // about -2.2, -0.73, 0.73 and 2.2.
            const float z = -0.5f * trackLength + trackLength * static_cast<float>(w) / static_cast<float>(wheels - 1);
            const Vector3 mount = transform.TransformPoint({x, mountHeight, z});
            auto hit = detail::RaycastIgnoring(mount, -up, rayLength, transform, hits_);
            if (!hit) continue;
            // With rays of 0.85 m, ground 0.6 m below the mount means 0.25 m of compression.
            const float compression = rayLength - hit->distance;
            compression_[static_cast<std::size_t>(side * detail::kMaxWheels + w)] = compression;
            // Positive while the mount rises, which weakens the push; a sinking mount makes it
            // negative and strengthens the push.
            const float closing = engine::Dot(body.GetPointVelocity(mount), up);
            // Held at zero or above, since a wheel can push the hull off the ground but not pull
            // it down.
            const float force = std::max(0.0f, spring * compression - damper * closing);
            // Applied at the mount, not the centre of mass, so uneven compression also pitches and
            // rolls the hull.
            body.AddForceAtPosition(up * force, mount);
            normal += hit->normal;
            ++grounded_;
        }
    }

    const Vector3 velocity = body.Velocity();
    // Measured before the airborne return below, so speed and direction stay current during a
    // jump.
    const float forwardSpeed = engine::Dot(velocity, transform.Forward());
    speed_ = std::abs(forwardSpeed) * kKmh;
    if (forwardSpeed > kDirectionSpeed) direction_ = 1;
    else if (forwardSpeed < -kDirectionSpeed) direction_ = -1;
    if (grounded_ == 0) return;

    // The tracks act along the ground, in proportion to how much of them touches it.
    normal = engine::Normalized(normal);
    // Six of eight wheels down gives 0.75, which scales the drive, grip and turning limits alike.
    const float contact = static_cast<float>(grounded_) / static_cast<float>(2 * wheels);
    Vector3 forward = engine::ProjectOnPlane(transform.Forward(), normal);
    // The hull's nose points almost straight along the ground normal, leaving no usable direction
    // to drive in.
    if (engine::SqrLength(forward) < 1e-6f) return;
    forward = engine::Normalized(forward);
    const Vector3 right = engine::Cross(normal, forward);
    const float along = engine::Dot(velocity, forward);
    const float across = engine::Dot(velocity, right);

    // Skid steering: each track runs at the throttle's speed plus or minus the steer's share; the hull
    // moves at their mean and turns at their difference over the track width.
    const float throttle = engineRunning ? throttle_ : 0;
    const float steer = engineRunning ? steer_ : 0;
    // Full throttle at 45 km/h asks for 12.5 m/s; reverse throttle is negative and scales with the
    // reverse limit instead.
    const float cruise = throttle * (throttle >= 0 ? maxForwardSpeed : maxReverseSpeed) / kKmh;
    const float leftTrack = cruise + 0.5f * steer * steerTrackSpeed;
    const float rightTrack = cruise - 0.5f * steer * steerTrackSpeed;
    const float wantedAlong = 0.5f * (leftTrack + rightTrack);
    // The steer shares cancel in the mean but add up here: full steer gives 3.5 / 2.6, about 1.35
    // rad/s to the right, with or without throttle.
    const float wantedYaw = (leftTrack - rightTrack) / std::max(trackWidth, 0.1f); // rad/s, positive right

    // Without throttle, or with the engine off, the wanted speed is zero and the brake limit
    // applies.
    const bool driving = engineRunning && (std::abs(throttle) > 0.01f);
    const float limit = (driving ? acceleration : brakeDeceleration) * contact;
    // The gravity pull along the slope is the tracks' to hold as well.
    const float slopePull = engine::Dot(engine::Physics::Gravity(), forward);
    // Asks for the change that reaches the wanted speed in one step, less what gravity already
    // adds, then limits it. From rest to 12.5 m/s in 0.02 s would be 625 m/s², cut to 5 on flat
    // ground. Widening the limits by the slope pull keeps holding the hill from using up the drive
    // or brakes.
    const float alongAccel = engine::Clamp((wantedAlong - along) / dt - slopePull, -limit - std::abs(slopePull),
                                           limit + std::abs(slopePull));
    const float sidePull = engine::Dot(engine::Physics::Gravity(), right);
    const float sideLimit = grip * g * contact;
    // Tries to cancel the side slip within one step. The slope's side pull has to fit inside the
    // grip limit here, so on a steep enough side slope the tank slides.
    const float acrossAccel = engine::Clamp(-across / dt - sidePull, -sideLimit, sideLimit);
    body.AddForce(forward * alongAccel + right * acrossAccel, engine::ForceMode::Acceleration);

    const float yawRate = engine::Dot(body.AngularVelocity(), normal);
    const float yawLimit = 6.0f * contact;
    // At full contact the turn rate changes by at most 6 rad/s², so reaching 1.35 rad/s from rest
    // takes about 0.22 s.
    const float yawAccel = engine::Clamp((wantedYaw - yawRate) / dt, -yawLimit, yawLimit);
    body.AddTorque(normal * yawAccel, engine::ForceMode::Acceleration);
}

void TankController::Reflect(engine::TypeBuilder<TankController>& t) {
    t.Field("canControl", &TankController::canControl)
        .Field("externalController", &TankController::externalController)
        .Field("engineRunning", &TankController::engineRunning)
        .Field("headlightsOn", &TankController::headlightsOn)
        .Field("headlights", &TankController::headlights)
        .Field("throttleAxis", &TankController::throttleAxis)
        .Field("steerAxis", &TankController::steerAxis)
        .Field("trackWidth", &TankController::trackWidth)
        .Field("trackLength", &TankController::trackLength)
        .Field("wheelsPerTrack", &TankController::wheelsPerTrack)
        .Field("mountHeight", &TankController::mountHeight)
        .Field("suspensionTravel", &TankController::suspensionTravel)
        .Field("wheelRadius", &TankController::wheelRadius)
        .Field("damping", &TankController::damping)
        .Field("maxForwardSpeed", &TankController::maxForwardSpeed)
        .Field("maxReverseSpeed", &TankController::maxReverseSpeed)
        .Field("acceleration", &TankController::acceleration)
        .Field("brakeDeceleration", &TankController::brakeDeceleration)
        .Field("steerTrackSpeed", &TankController::steerTrackSpeed)
        .Field("grip", &TankController::grip)
        .Method("StartEngine", &TankController::StartEngine)
        .Method("StopEngine", &TankController::StopEngine)
        .Method("ToggleHeadlights", &TankController::ToggleHeadlights);
}

} // namespace kits::tank
