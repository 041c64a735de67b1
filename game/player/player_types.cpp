/*
 * Makes the player, vehicle and camera components known to the engine's type registry under fixed
 * text names. The one function registers behaviours with their C++ base class, a plain data type
 * without one, and enums as lists of names and numbers. Enum names and values are written out by
 * hand here, so a change to an enum's declaration has to be repeated in its list.
 */
#include "game/player/player_types.h"

#include "game/framework/kv_behaviour.h"
#include "game/player/convoy_camera.h"
#include "game/player/infantry_status.h"
#include "game/player/input_control.h"
#include "game/player/mounted_gun_aim.h"
#include "game/player/orbit_cameras.h"
#include "game/player/player_state.h"
#include "game/player/simple_controllers.h"
#include "platform/engine/core/game_object.h"

void RegisterPlayerTypes() {
    auto& registry = engine::TypeRegistry::Get();
    registry.Register<InputControl, Kv::Kv_Behaviour>("InputControl");
    registry.Register<Infantry_Status::PlayerData>("PlayerData");
    registry.Register<Infantry_Status, Kv::Kv_Behaviour>("Infantry_Status");
    registry.Register<UI_Transitions, Kv::Kv_Behaviour>("UI_Transitions");
    // The base is engine::Behaviour here because PlayerState derives from it directly, not through
    // Kv_Behaviour as its neighbours do.
    registry.Register<PlayerState, engine::Behaviour>("PlayerState");
    registry.Register<MountedGunAim, Kv::Kv_Behaviour>("MountedGunAim");
    // Vehicles and cameras.
    auto& r = registry;
    r.RegisterEnum<Armour_UIDashboardButton::ButtonType>(
        "Armour_UIDashboardButton.ButtonType",
        {{"Fire", 0}, {"Start", 1}, {"Headlights", 2}, {"ChangeCamera", 3}, {"ChangeAmmunation", 4}});
    // The numbers start at -1 for orbit, and cam1 to cam9 equal their digits; Control::Update
    // casts the pressed digit straight to a mode, so this numbering must hold.
    r.RegisterEnum<CameraMode::Mode>("CameraMode.Mode", {{"orbit", -1},
                                                         {"main", 0},
                                                         {"cam1", 1},
                                                         {"cam2", 2},
                                                         {"cam3", 3},
                                                         {"cam4", 4},
                                                         {"cam5", 5},
                                                         {"cam6", 6},
                                                         {"cam7", 7},
                                                         {"cam8", 8},
                                                         {"cam9", 9}});
    // A different enum from CameraMode::Mode above, kept apart by the class name in front of it;
    // value 1 means FPS here but cam1 there.
    r.RegisterEnum<Convoy_Camera_Generic::CameraMode>(
        "Convoy_Camera_Generic.CameraMode",
        {{"TPS", 0}, {"FPS", 1}, {"WHEEL", 2}, {"FIXED", 3}, {"CINEMATIC", 4}, {"TOP", 5}});
    r.Register<Armour_UIDashboardButton, Kv::Kv_Behaviour>("Armour_UIDashboardButton");
    r.Register<ControllerTransition, Kv::Kv_Behaviour>("ControllerTransition");
    r.Register<CameraMode, Kv::Kv_Behaviour>("CameraMode");
    r.Register<Control, Kv::Kv_Behaviour>("Control");
    r.Register<PlayerControllerRigidBody, Kv::Kv_Behaviour>("PlayerControllerRigidBody");
    r.Register<PlayerControllerTransform, Kv::Kv_Behaviour>("PlayerControllerTransform");
    r.Register<Convoy_Camera_Generic, Kv::Kv_Behaviour>("Convoy_Camera_Generic");
    r.Register<TouchCam, Kv::Kv_Behaviour>("TouchCam");
    r.Register<MouseRotator, Kv::Kv_Behaviour>("MouseRotator");
}
