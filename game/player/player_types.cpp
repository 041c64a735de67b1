/*
 * Makes InputControl known by name to reflection, with Kv::Kv_Behaviour as its registered base.
 */
#include "game/player/player_types.h"

#include "game/framework/kv_behaviour.h"
#include "game/player/input_control.h"
#include "platform/engine/core/game_object.h"

void RegisterPlayerTypes() {
    engine::TypeRegistry::Get().Register<InputControl, Kv::Kv_Behaviour>("InputControl");
}
