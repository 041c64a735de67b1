#pragma once
// Rigidbody: makes its object (with the colliders on it and its children) a simulated body.
//
// A dynamic body writes its pose back to the object's Transform after each physics step; placing the
// object by code teleports the body there (its velocity is kept). A kinematic body is not simulated: it
// follows its placement, and so its parent's (a player riding a vehicle as its child), and pushes
// dynamic bodies with the speed of that motion. The centre of mass is the volume-weighted centre of the
// solid colliders. Field changes apply at the next physics step; forces and velocities at once.

#include <cstdint>

#include "platform/engine/core/component.h"
#include "platform/engine/math/math.h"
#include "platform/engine/physics/collider.h"

namespace engine {

/// How AddForce and AddTorque read their vector.
enum class ForceMode {
    Force = 0,          ///< newtons, over the next step
    Impulse = 1,        ///< newton-seconds, at once
    VelocityChange = 2, ///< m/s, at once, whatever the mass
    Acceleration = 5,   ///< m/s², over the next step, whatever the mass
};

class Rigidbody final : public Component {
public:
    Rigidbody();
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    /// kg; values under 1e-7 count as 1e-7.
    float mass = 1.0f;
    /// Each step, velocity is divided by (1 + drag * step).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    /// Speed (m/s and rad/s) under which a body that stays still for 2 s falls asleep; 0 never sleeps.
    float sleepThreshold = 0.8f;

    /// Velocity of the centre of mass (world, m/s).
    Vector3 Velocity() const;
    void SetVelocity(Vector3 velocity);
    /// World axis times rad/s.
    Vector3 AngularVelocity() const;
    void SetAngularVelocity(Vector3 angularVelocity);

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// The force in the body's own axes.
    void AddRelativeForce(Vector3 force, ForceMode mode = ForceMode::Force);
    /// A force at a world point, which also turns the body.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 torque, ForceMode mode = ForceMode::Force);

    /// World position of the centre of mass.
    Vector3 WorldCenterOfMass() const;
    /// Velocity of the body's material at a world point.
    Vector3 GetPointVelocity(Vector3 worldPoint) const;
    /// Places the object (a kinematic body then moves there during the next step).
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct physics_detail::Access;
    physics_detail::WorldLink link_;
    std::uint64_t creationId_;
    // Kept while the body is outside a world; a world takes them when the body joins it.
    Vector3 velocity_{0, 0, 0};
    Vector3 angularVelocity_{0, 0, 0};
};

} // namespace engine
