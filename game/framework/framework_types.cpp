/*
 * Makes the framework's behaviour base and its float range known to reflection, the behaviour with
 * engine::Behaviour as its registered base.
 */
#include "game/framework/framework_types.h"

#include "game/framework/kv_behaviour.h"
#include "game/framework/kv_min_max_range.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/reflection.h"

namespace Kv {

void RegisterFrameworkTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Register<Kv_Behaviour, engine::Behaviour>("Kv_Behaviour");
    registry.Register<Kv_MinMaxRange>("Kv_MinMaxRange");
}

} // namespace Kv
