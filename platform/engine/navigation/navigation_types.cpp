/*
 * Enters the mesh surface and the agent in the type registry by name, both with Behaviour as their
 * base.
 */
#include "platform/engine/navigation/navigation_types.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/navigation/nav_mesh.h"
#include "platform/engine/navigation/nav_mesh_agent.h"

namespace engine {

void RegisterNavigationTypes() {
    auto& r = TypeRegistry::Get();
    r.Register<NavMeshSurface, Behaviour>("NavMeshSurface");
    r.Register<NavMeshAgent, Behaviour>("NavMeshAgent");
}

} // namespace engine
