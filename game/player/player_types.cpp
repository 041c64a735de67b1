#include "game/player/player_types.h"

#include "game/framework/kv_behaviour.h"
#include "game/player/infantry_status.h"
#include "game/player/input_control.h"
#include "game/player/mounted_gun_aim.h"
#include "game/player/player_state.h"
#include "platform/engine/core/game_object.h"

void RegisterPlayerTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Register<InputControl, Kv::Kv_Behaviour>("InputControl");
    registry.Register<Infantry_Status::PlayerData>("PlayerData");
    registry.Register<Infantry_Status, Kv::Kv_Behaviour>("Infantry_Status");
    registry.Register<UI_Transitions, Kv::Kv_Behaviour>("UI_Transitions");
    registry.Register<PlayerState, engine::Behaviour>("PlayerState");
    registry.Register<MountedGunAim, Kv::Kv_Behaviour>("MountedGunAim");
}
