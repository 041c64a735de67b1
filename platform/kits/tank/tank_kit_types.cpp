/*
 * Enters the tank kit's types in the engine's type registry under fixed string names, in one call.
 */
#include "platform/kits/tank/tank_kit_types.h"

#include "platform/engine/core/engine.h"
#include "platform/kits/tank/tank_camera.h"
#include "platform/kits/tank/tank_controller.h"
#include "platform/kits/tank/tank_gun.h"
#include "platform/kits/tank/tank_joystick.h"

namespace kits::tank {

void RegisterTankKitTypes() {
    auto& registry = engine::TypeRegistry::Get();
    // A plain record, so it is registered without a base; the components below name theirs, which
    // is Component rather than Behaviour for Armour_GunCamera.
    registry.Register<TankAmmunition>("TankAmmunition");
    registry.Register<TankController, engine::Behaviour>("TankController");
    registry.Register<TankGunController, engine::Behaviour>("TankGunController");
    registry.Register<TankShell, engine::Behaviour>("TankShell");
    registry.Register<Armour_GunCamera, engine::Component>("Armour_GunCamera");
    registry.Register<TankCamera, engine::Behaviour>("TankCamera");
    registry.Register<TankJoystick, engine::Behaviour>("TankJoystick");
}

} // namespace kits::tank
