#pragma once
// NavMeshAgent: walks its object along paths on the navigation mesh under it (the first surface that
// covers it). Each frame it accelerates towards the next corner of its path up to `speed`, brakes so as to
// stop `stoppingDistance` short of the destination, keeps to the mesh (walls and obstacles stop it, it
// never passes through them), stands on the mesh's height plus `baseOffset` and turns towards where it
// goes at `angularSpeed`. Steps allocate nothing.

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"
#include "platform/engine/navigation/nav_mesh.h"

namespace engine {

class NavMeshAgent final : public Behaviour {
public:
    /// Top speed, m/s.
    float speed = 3.5f;
    /// Degrees per second.
    float angularSpeed = 120;
    /// m/s² for speeding up and braking.
    float acceleration = 8;
    /// Stops this far (along the path) from the destination.
    float stoppingDistance = 0;
    /// Brakes to arrive at the stopping distance rather than overshoot it.
    bool autoBraking = true;
    /// Height of the object's origin above the mesh.
    float baseOffset = 0;
    bool updatePosition = true;
    bool updateRotation = true;
    /// Brakes to a stop and keeps the path.
    bool isStopped = false;

    /// Plans a path there (to the nearest reachable point); false when the destination or the agent is
    /// off the mesh (one error line when there is no mesh at all).
    bool SetDestination(Vector3 target);
    void ResetPath();
    /// Puts the agent at the nearest mesh point; false when none is near.
    bool Warp(Vector3 position);

    bool HasPath() const { return path_.cornerCount > 0; }
    /// Within the stopping distance of the path's end.
    bool HasArrived() const;
    /// Along the path, metres; 0 without a path.
    float RemainingDistance() const;
    Vector3 Destination() const { return destination_; }
    Vector3 Velocity() const { return velocity_; }
    const NavMeshPath& Path() const { return path_; }
    /// The surface it walks on, found on first use.
    NavMeshSurface* Surface();

    void Update() override;

    static void Reflect(TypeBuilder<NavMeshAgent>& t);

private:
    Ref<NavMeshSurface> surface_;
    NavMeshPath path_;
    int next_ = 1;
    Vector3 destination_{0, 0, 0};
    Vector3 velocity_{0, 0, 0};
    bool reportedNoMesh_ = false;
};

} // namespace engine
