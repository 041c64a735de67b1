/*
 * Update takes one straight step per frame towards destination_, and the rest of the class sets up
 * or reports on that walk. hasPath_ is the switch: SetDestination turns it on, ResetPath turns it
 * off, and Warp goes through ResetPath after moving. Arriving does not clear it, so an agent
 * pushed away from its goal later walks back. destination_ keeps its old value after a reset and
 * has no meaning while hasPath_ is false.
 */
#include "platform/engine/platform_services/nav_mesh_agent.h"

#include "platform/engine/core/time.h"
#include "platform/engine/core/transform.h"

namespace engine {

bool NavMeshAgent::SetDestination(Vector3 target) {
    destination_ = target;
    hasPath_ = true;
    return true;
}

float NavMeshAgent::RemainingDistance() const {
    return hasPath_ ? Distance(transform.Position(), destination_) : 0.0f;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    velocity_ = {0, 0, 0};
}

void NavMeshAgent::Warp(Vector3 position) {
    transform.SetPosition(position);
    ResetPath();
}

void NavMeshAgent::Update() {
    // Cleared ahead of the early returns, so a held, arrived or pathless agent reports no movement
    // instead of last frame's.
    velocity_ = {0, 0, 0};
    float dt = Time::DeltaTime();
    if (!hasPath_ || isStopped || dt <= 0) return;
    Vector3 position = transform.Position();
    Vector3 toTarget = destination_ - position;
    float distance = Length(toTarget);
    // The Epsilon test guards the division below when stoppingDistance is 0.
    if (distance <= stoppingDistance || distance < Epsilon) return;
    Vector3 direction = toTarget / distance;
    // The cap keeps the agent from overshooting. At speed 3.5 and dt 0.1 a step is 0.35, but with
    // 0.2 left before the stopping distance it is 0.2, and velocity_ then reads 2.
    float step = std::fmin(speed * dt, distance - stoppingDistance);
    velocity_ = direction * (step / dt);
    if (updatePosition) transform.SetPosition(position + direction * step);
    // Height is dropped so the agent turns without tilting; a straight up or down move leaves no
    // heading, and the turn is skipped.
    Vector3 flat{direction.x, 0, direction.z};
    if (updateRotation && SqrLength(flat) > Epsilon)
        transform.SetRotation(RotateTowards(transform.Rotation(), LookRotation(flat), angularSpeed * dt));
}

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& t) {
    t.Field("speed", &NavMeshAgent::speed)
        .Field("angularSpeed", &NavMeshAgent::angularSpeed)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .Field("updatePosition", &NavMeshAgent::updatePosition)
        .Field("updateRotation", &NavMeshAgent::updateRotation)
        .Field("isStopped", &NavMeshAgent::isStopped)
        .Method("SetDestination", &NavMeshAgent::SetDestination)
        .Method("ResetPath", &NavMeshAgent::ResetPath)
        .Method("Warp", &NavMeshAgent::Warp)
        .Setter<bool>("isStopped", [](NavMeshAgent& a, bool stop) { a.isStopped = stop; });
}

} // namespace engine
