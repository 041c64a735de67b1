/*
 * Registers the components' common base under its reflected name, with the engine's behaviour as
 * its parent.
 */
#include "game/framework/framework_types.h"

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/reflection.h"

namespace Kv {

void RegisterFrameworkTypes() {
    engine::TypeRegistry::Get().Register<Kv_Behaviour, engine::Behaviour>("Kv_Behaviour");
}

} // namespace Kv
