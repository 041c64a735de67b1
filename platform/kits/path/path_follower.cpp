/*
 * Walks a navigation agent through a list of waypoints. Start finds the agent and checks the list,
 * and the ready flag it sets gates both Update and Resume. Update watches for arrival and picks
 * the next index, and Head passes that waypoint's position to the agent.
 */
#include "platform/kits/path/path_follower.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/log/log.h"

namespace kits::path {

void WaypointPathFollower::Start() {
    agent_ = GetComponent<engine::NavMeshAgent>();
    if (!agent_) {
        engine::Log::Error("WaypointPathFollower on \"" + gameObject.Path() + "\": no NavMeshAgent on the object");
        return;
    }
    if (waypoints.empty()) {
        engine::Log::Error("WaypointPathFollower on \"" + gameObject.Path() + "\": the waypoint list is empty");
        return;
    }
    ready_ = true;
    // A start index outside the list is pulled to its nearest end: 7 in a list of 4 becomes 3.
    currentWaypoint = engine::Clamp(currentWaypoint, 0, waypoints.Length() - 1);
    if (!stopped) Head();
}

void WaypointPathFollower::Head() {
    agent_->isStopped = false;
    agent_->SetDestination(waypoints[currentWaypoint]->Position());
}

void WaypointPathFollower::Stop() {
    stopped = true;
    // The agent is empty before Start has run; the stopped flag alone then keeps Start from
    // setting off.
    if (agent_) {
        agent_->isStopped = true;
        agent_->ResetPath();
    }
}

void WaypointPathFollower::Resume() {
    stopped = false;
    if (ready_) Head();
}

void WaypointPathFollower::Update() {
    if (!ready_ || stopped || !agent_) return;
    engine::NavMeshAgent& agent = *agent_;
    const engine::Vector3 at = transform.Position();
    const engine::Vector3 goal = waypoints[currentWaypoint]->Position();
    // Height is left out, so a waypoint marked above or below the agent's own origin can still be
    // reached.
    const float dx = at.x - goal.x, dz = at.z - goal.z;
    const bool near = dx * dx + dz * dz <= reachDistance * reachDistance;
    // An agent that has finished its path counts as arrived even when it halted outside
    // reachDistance.
    if (!near && agent.HasPath() && !agent.HasArrived()) return;
    if (!near && !agent.HasPath()) return; // unreachable: the agent said so once
    if (currentWaypoint + 1 < waypoints.Length()) ++currentWaypoint;
    else if (loop) currentWaypoint = 0;
    else {
        stopped = true;
        return;
    }
    Head();
}

void WaypointPathFollower::Reflect(engine::TypeBuilder<WaypointPathFollower>& t) {
    t.Field("waypoints", &WaypointPathFollower::waypoints)
        .Field("loop", &WaypointPathFollower::loop)
        .Field("reachDistance", &WaypointPathFollower::reachDistance)
        .Field("currentWaypoint", &WaypointPathFollower::currentWaypoint)
        .Field("stopped", &WaypointPathFollower::stopped)
        .Method("Stop", &WaypointPathFollower::Stop)
        .Method("Resume", &WaypointPathFollower::Resume);
}

} // namespace kits::path
