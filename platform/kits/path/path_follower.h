#pragma once
// WaypointPathFollower: drives the navigation agent on its object along a designer-laid path, waypoint
// after waypoint (round again when `loop`), handing the agent each next point once it arrives within
// `reachDistance`. Stop halts the agent for good; Resume carries on from the current waypoint.
//
// An empty waypoint list, or no agent on the object, is one error line when it starts; it then idles.

#include "platform/engine/core/component.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/navigation/nav_mesh_agent.h"

namespace kits::path {

class WaypointPathFollower final : public engine::Behaviour {
public:
    engine::List<engine::Ref<engine::Transform>> waypoints;
    bool loop = true;
    /// Counts as arrived this close to a waypoint (m).
    float reachDistance = 2;
    int currentWaypoint = 0;
    bool stopped = false;

    void Stop();
    void Resume();
    engine::NavMeshAgent* Agent() const { return agent_.Get(); }

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<WaypointPathFollower>& t);

private:
    void Head();
    engine::Ref<engine::NavMeshAgent> agent_;
    bool ready_ = false;
};

} // namespace kits::path
