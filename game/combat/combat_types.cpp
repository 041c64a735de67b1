/*
 * Registers the combat components, value types and enums with the engine's type registry, each
 * under a string name. Components are registered together with a base class, either Kv_Behaviour
 * or the engine's Behaviour, while enums list their names with numeric values. The fields and
 * methods of a class are described in its own Reflect, not here.
 */
#include "game/combat/combat_types.h"

#include "game/combat/auto_aim_on_target.h"
#include "game/combat/building_destroy.h"
#include "game/combat/color_crosshair_by_target.h"
#include "game/combat/death_sound_relay.h"
#include "game/combat/gun_effects.h"
#include "game/combat/health_bar.h"
#include "game/combat/location_damage.h"
#include "game/combat/motion.h"
#include "game/combat/projectiles.h"
#include "game/combat/tank_ai.h"
#include "game/combat/tank_camera_link.h"
#include "game/combat/weapon.h"
#include "platform/engine/core/game_object.h"

// A new combat component needs both its header above and a line here. If a class changes its base,
// the second template argument has to change with it.
void RegisterCombatTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Register<HealthBar, Kv::Kv_Behaviour>("HealthBar");
    registry.Register<DeathSoundRelay, Kv::Kv_Behaviour>("DeathSoundRelay");
    // Weapon firing.
    registry.RegisterEnum<WeaponType>("WeaponType", {{"Projectile", 0}, {"Raycast", 1}, {"Beam", 2}});
    // The numbers are written out by hand, so reordering the enum's declaration means updating
    // them here as well.
    registry.RegisterEnum<Auto>("Auto", {{"Full", 0}, {"Semi", 1}});
    registry.RegisterEnum<BulletHoleSystem>("BulletHoleSystem", {{"Tag", 0}, {"Material", 1}, {"Physic_Material", 2}});
    // Registered without a base class, like SurfaceImpact below and unlike the behaviours around
    // them.
    registry.Register<SmartBulletHoleGroup>("SmartBulletHoleGroup");
    registry.Register<Weapon, engine::Behaviour>("Weapon");
    registry.Register<SurfaceImpact>("SurfaceImpact");
    registry.Register<GunEffects, Kv::Kv_Behaviour>("GunEffects");
    // Damage and targeting.
    registry.Register<LocationDamage, Kv::Kv_Behaviour>("LocationDamage");
    registry.Register<BuildingDestroy, Kv::Kv_Behaviour>("BuildingDestroy");
    registry.Register<TankBullet, Kv::Kv_Behaviour>("TankBullet");
    registry.Register<TankCameraLink, Kv::Kv_Behaviour>("TankCameraLink");
    registry.Register<FireBullet, Kv::Kv_Behaviour>("FireBullet");
    registry.Register<BulletBehaviour, Kv::Kv_Behaviour>("BulletBehaviour");
    registry.Register<LongBomber, Kv::Kv_Behaviour>("LongBomber");
    registry.Register<PlayerWeapon, Kv::Kv_Behaviour>("PlayerWeapon");
    // The marker reflects no fields; what counts is its presence, which AutoAimOnTarget tests on
    // each collider it scans.
    registry.Register<AutoAimTarget, Kv::Kv_Behaviour>("AutoAimTarget");
    // Its Reflect also registers NextTarget by name, the same string its delayed Invoke uses, so a
    // rename has to change both.
    registry.Register<AutoAimOnTarget, Kv::Kv_Behaviour>("AutoAimOnTarget");
    registry.Register<ColorCrosshairByTarget, Kv::Kv_Behaviour>("ColorCrosshairByTarget");
    registry.Register<LookAtWithConstraints, engine::Behaviour>("LookAtWithConstraints");
    registry.Register<DrawLine, engine::Behaviour>("DrawLine");
    registry.Register<RectLookAT, engine::Behaviour>("RectLookAT");
    registry.Register<Lines, engine::Behaviour>("Lines");
    registry.Register<MoveTo, Kv::Kv_Behaviour>("MoveTo");
    registry.Register<PositionNoise, engine::Behaviour>("PositionNoise");
    // Enemy tanks.
    registry.Register<TankAI, Kv::Kv_Behaviour>("TankAI");
    registry.Register<WaypointController, Kv::Kv_Behaviour>("WaypointController");
    registry.Register<Waypoint, Kv::Kv_Behaviour>("Waypoint");
}
