/*
 * Enters the waypoint follower in the engine's type registry as a behaviour, under its class name.
 */
#include "platform/kits/path/path_kit_types.h"

#include "platform/engine/core/engine.h"
#include "platform/kits/path/path_follower.h"

namespace kits::path {

void RegisterPathKitTypes() {
    engine::TypeRegistry::Get().Register<WaypointPathFollower, engine::Behaviour>("WaypointPathFollower");
}

} // namespace kits::path
