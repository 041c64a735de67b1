/*
 * Fills the type registry for the whole program by calling each module's own registration function
 * in a fixed order: engine, kits, framework, then the game's subsystems.
 */
#include "game/game_types.h"

#include "game/combat/combat_types.h"
#include "game/flow/flow_types.h"
#include "game/framework/framework_types.h"
#include "game/menu/menu_types.h"
#include "game/mission/mission_types.h"
#include "game/player/player_types.h"
#include "game/services/services_types.h"
#include "game/shop/shop_types.h"
#include "game/tutorial/tutorials.h"
#include "platform/engine/engine_types.h"
#include "platform/kits/fps/fps_kit_types.h"
#include "platform/kits/fps/input_record.h"
#include "platform/kits/car/car_kit.h"
#include "platform/kits/path/path_kit_types.h"
#include "platform/kits/tank/tank_kit_types.h"
#include "platform/kits/lines/ui_line_connector.h"
#include "platform/kits/minimap/minimap.h"
#include "platform/kits/save/player_save_record.h"
#include "platform/kits/timeline/timeline_tracks.h"
#include "platform/kits/tween/tween_types.h"
#include "platform/kits/typewriter/typewriter_types.h"
#include "platform/kits/weapons/weapons_kit_types.h"

void RegisterGameTypes() {
    // The kits and the game derive their components from engine types, as Kv_Behaviour does from
    // engine::Behaviour, so these go first.
    engine::RegisterEngineTypes();
    engine::RegisterTweenTypes();
    // RegisterMenuTypes needs the typewriter kit's types, so this call has to stay above it.
    engine::RegisterTypewriterTypes();
    kits::fps::RegisterInputRecordTypes();
    kits::fps::RegisterFpsKitTypes();
    kits::weapons::RegisterWeaponsKitTypes();
    kits::minimap::RegisterMinimapTypes();
    kits::lines::RegisterLineTypes();
    kits::save::RegisterSaveTypes();
    kits::timeline::RegisterTimelineTypes();
    kits::tank::RegisterTankKitTypes();
    kits::path::RegisterPathKitTypes();
    kits::car::RegisterCarKitTypes();
    // Lower subsystems first: a type's fields may name the types below it.
    Kv::RegisterFrameworkTypes();
    RegisterGameServicesTypes();
    RegisterPlayerTypes();
    RegisterCombatTypes();
    RegisterFlowTypes();
    RegisterMenuTypes();
    // Mission components have fields of kit types, such as HandleActionCamBehaviour's FPSPlayer,
    // which is one reason the kits are registered before the game.
    RegisterMissionTypes();
    RegisterShopTypes();
    RegisterTutorialTypes();
}
