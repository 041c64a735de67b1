/*
 * Enters the mission scripting types in the engine's type registry, each under a text name.
 * Components also state their base, either Kv::Kv_Behaviour or engine::Behaviour. The work is one
 * run of calls on the shared registry and keeps no state here, so a new mission type is added as
 * one more line.
 */
#include "game/mission/mission_types.h"

#include "game/mission/action_camera.h"
#include "game/mission/map_manager.h"
#include "game/mission/scene_triggers.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

void RegisterMissionTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Register<Kv::Utils::Kv_SimpleTrigger, Kv::Kv_Behaviour>("Kv_SimpleTrigger");
    registry.Register<Kv::Utils::Kv_SimpleCollision, Kv::Kv_Behaviour>("Kv_SimpleCollision");
    // Plain records such as this one and CheckpointData are held in lists by components, so they
    // are registered without a base.
    registry.Register<Kv::Kv_EventWithDelayObject>("Kv_EventWithDelayObject");
    registry.Register<Kv::Kv_EventWithDelay, Kv::Kv_Behaviour>("Kv_EventWithDelay");
    registry.Register<LevelEventInvoke, engine::Behaviour>("LevelEventInvoke");
    registry.Register<DeactivateAfter, Kv::Kv_Behaviour>("DeactivateAfter");
    registry.Register<Disabler, engine::Behaviour>("Disabler");
    registry.Register<SelfDestroy, engine::Behaviour>("SelfDestroy");
    registry.Register<EdgeClimbTriggerActivate, engine::Behaviour>("EdgeClimbTriggerActivate");
    registry.Register<trigerEnter, engine::Behaviour>("trigerEnter");
    registry.Register<CheckpointData>("CheckpointData");
    registry.Register<MapManager, Kv::Kv_Behaviour>("MapManager");
    registry.Register<MapCollider, Kv::Kv_Behaviour>("MapCollider");
    registry.Register<HandleActionCamBehaviour, engine::Behaviour>("HandleActionCamBehaviour");
    registry.Register<SlowMotion, engine::Behaviour>("SlowMotion");
}
