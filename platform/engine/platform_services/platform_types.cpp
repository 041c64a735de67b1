/*
 * Registers the module's enums and then PlayableDirector, with Behaviour as its base, in the
 * TypeRegistry. The numbers paired with the names follow the enumerators' declaration order, so
 * reordering an enum means changing its table too.
 */
#include "platform/engine/platform_services/platform_types.h"

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/platform_services/application.h"
#include "platform/engine/platform_services/playable_director.h"

namespace engine {

void RegisterPlatformTypes() {
    auto& r = TypeRegistry::Get();
    // Enums first: the components' field descriptions name them.
    r.RegisterEnum<PlayState>("PlayState", {{"Paused", 0}, {"Playing", 1}});
    // A new director starts with None, which is 2 here, not with the zero value Hold.
    r.RegisterEnum<DirectorWrapMode>("DirectorWrapMode", {{"Hold", 0}, {"Loop", 1}, {"None", 2}});
    r.RegisterEnum<NetworkReachability>("NetworkReachability", {{"NotReachable", 0},
                                                                 {"ReachableViaCarrierDataNetwork", 1},
                                                                 {"ReachableViaLocalAreaNetwork", 2}});
    r.Register<PlayableDirector, Behaviour>("PlayableDirector");
}

} // namespace engine
