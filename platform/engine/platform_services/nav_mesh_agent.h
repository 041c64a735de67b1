#pragma once
// The navigation agent. There is no navigation mesh: every destination is reachable and the agent walks
// a straight line to it at `speed` in Update, turning towards where it goes at `angularSpeed`. Obstacles
// are not avoided; an agent on a rigidbody is moved through its Transform all the same.

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

/// Walks its object to a destination (see the header comment).
class NavMeshAgent : public Behaviour {
public:
    /// Metres per second.
    float speed = 3.5f;
    /// Degrees per second.
    float angularSpeed = 120;
    /// Stops this far short of the destination.
    float stoppingDistance = 0;
    bool updatePosition = true;
    bool updateRotation = true;
    /// Holds the agent on its path; clearing it goes on.
    bool isStopped = false;

    /// Always true: without a navigation mesh every point is reachable.
    bool SetDestination(Vector3 target);
    Vector3 Destination() const { return destination_; }
    bool HasPath() const { return hasPath_; }
    /// Straight-line distance to the destination; 0 without a path.
    float RemainingDistance() const;
    /// This frame's movement per second.
    Vector3 Velocity() const { return velocity_; }
    /// Forgets the destination.
    void ResetPath();
    /// Moves at once, forgetting the destination.
    void Warp(Vector3 position);

    void Update() override;

    static void Reflect(TypeBuilder<NavMeshAgent>& t);

private:
    Vector3 destination_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    bool hasPath_ = false;
};

} // namespace engine
