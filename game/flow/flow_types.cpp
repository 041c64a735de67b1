/*
 * Enters the mission flow's types in the shared type registry, one call per type, each under its
 * class name. The components also name Kv_Behaviour as their base, while the plain record gives
 * none.
 */
#include "game/flow/flow_types.h"

#include "game/flow/enemy_count_manager.h"
#include "game/flow/game_play_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/lightmap_manager.h"
#include "game/flow/load_level_selection.h"
#include "game/flow/stats_manager.h"
#include "game/flow/timer.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"

void RegisterFlowTypes() {
    auto& registry = engine::TypeRegistry::Get();
    // The record type that LevelManager holds by value in its Modes list, so it has no behaviour
    // base.
    registry.Register<CustomTimeSpan>("CustomTimeSpan");
    registry.Register<LoadLevelSelection, Kv::Kv_Behaviour>("LoadLevelSelection");
    registry.Register<EnemyCountManager, Kv::Kv_Behaviour>("EnemyCountManager");
    registry.Register<StatsManager, Kv::Kv_Behaviour>("StatsManager");
    registry.Register<Timer, Kv::Kv_Behaviour>("Timer");
    registry.Register<GamePlayManager, Kv::Kv_Behaviour>("GamePlayManager");
    registry.Register<LevelManager, Kv::Kv_Behaviour>("LevelManager");
    registry.Register<LightmapManager, Kv::Kv_Behaviour>("LightmapManager");
}
