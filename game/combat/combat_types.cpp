#include "game/combat/combat_types.h"

#include "game/combat/death_sound_relay.h"
#include "game/combat/health_bar.h"
#include "game/combat/weapon.h"
#include "platform/engine/core/game_object.h"

void RegisterCombatTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Register<HealthBar, Kv::Kv_Behaviour>("HealthBar");
    registry.Register<DeathSoundRelay, Kv::Kv_Behaviour>("DeathSoundRelay");
    // Weapon firing.
    registry.RegisterEnum<WeaponType>("WeaponType", {{"Projectile", 0}, {"Raycast", 1}, {"Beam", 2}});
    registry.RegisterEnum<Auto>("Auto", {{"Full", 0}, {"Semi", 1}});
    registry.RegisterEnum<BulletHoleSystem>("BulletHoleSystem", {{"Tag", 0}, {"Material", 1}, {"Physic_Material", 2}});
    registry.Register<SmartBulletHoleGroup>("SmartBulletHoleGroup");
    registry.Register<Weapon, engine::Behaviour>("Weapon");
}
