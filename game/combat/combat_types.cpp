#include "game/combat/combat_types.h"

#include "game/combat/death_sound_relay.h"
#include "game/combat/health_bar.h"
#include "game/combat/tank_ai.h"
#include "platform/engine/core/game_object.h"

void RegisterCombatTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Register<HealthBar, Kv::Kv_Behaviour>("HealthBar");
    registry.Register<DeathSoundRelay, Kv::Kv_Behaviour>("DeathSoundRelay");
    // Enemy tanks.
    registry.Register<TankAI, Kv::Kv_Behaviour>("TankAI");
    registry.Register<WaypointController, Kv::Kv_Behaviour>("WaypointController");
    registry.Register<Waypoint, Kv::Kv_Behaviour>("Waypoint");
}
