/*
 * Enters the bullet hole pool and health components in the engine's type registry, each under a
 * string name with Behaviour as base.
 */
#include "platform/kits/weapons/weapons_kit_types.h"

#include "platform/engine/core/engine.h"
#include "platform/kits/weapons/bullet_hole_pool.h"
#include "platform/kits/weapons/health.h"

namespace kits::weapons {

void RegisterWeaponsKitTypes() {
    auto& r = engine::TypeRegistry::Get();
    r.Register<BulletHolePool, engine::Behaviour>("BulletHolePool");
    r.Register<Health, engine::Behaviour>("Health");
}

} // namespace kits::weapons
