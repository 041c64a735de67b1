#pragma once
// TankGunController: the turret traverses and the gun elevates toward the aim at limited rates; the gun
// fires shells of the current ammunition kind as physics projectiles tagged "Weapon". TankShell: a shell's
// behaviour: it bursts on its first collision, sends the damage message up from what it hit and goes.
// Shells and bursts come from pools (engine::ObjectPool), so a long fight makes no new objects.
//
// Aim: the touch-controls axes yawAxis and pitchAxis turn the aim (degrees per second at full stick) and
// the button fireButton fires, while the vehicle controller on the same object takes player input;
// AimAt and Fire serve scripts and other drivers.

#include <string>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/object_pool.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/math/math.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/tank/tank_detail.h"

namespace kits::tank {

class TankController;

/// One kind of ammunition (a plain record).
struct TankAmmunition {
    std::string name = "AP";
    /// Shell template: a rigid body with a collider (and a TankShell).
    engine::Ref<engine::GameObject> shell;
    float muzzleVelocity = 120; ///< m/s
    float damage = 100;
    float reloadTime = 1.5f; ///< seconds between shots

    static void Reflect(engine::TypeBuilder<TankAmmunition>& t);
};

class TankGunController final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> turret;
    /// Pivot that elevates the gun; a child of the turret.
    engine::Ref<engine::Transform> barrel;
    /// Spawn point and direction of shells.
    engine::Ref<engine::Transform> muzzle;
    float traverseSpeed = 45;  ///< degrees per second
    float elevationSpeed = 20; ///< degrees per second
    float minElevation = -8;
    float maxElevation = 20;
    /// Aim change at full stick, degrees per second.
    float aimRate = 60;
    std::string yawAxis = "TurretYaw";
    std::string pitchAxis = "TurretPitch";
    std::string fireButton = "TankFire";
    engine::List<TankAmmunition> ammunition;
    int currentAmmunition = 0;
    engine::Ref<engine::AudioClip> fireSound;
    /// Shells kept for reuse per ammunition kind; 0 sizes it from the reload and the shell's life.
    int shellPoolSize = 0;

    /// Wanted turret angle relative to the hull and wanted gun elevation (degrees).
    float aimYaw = 0;
    float aimElevation = 0;
    int shotsFired = 0;
    /// Raised after each shell leaves the gun.
    engine::SceneEvent onFired;

    /// Fires when loaded; false while reloading. A missing shell template or muzzle is a script error.
    bool Fire();
    /// The next ammunition kind, round the list.
    void ChangeAmmunition();
    /// Sets the aim so that the gun points at a world point (within the elevation limits).
    void AimAt(engine::Vector3 worldPoint);
    bool Loaded() const;
    float TurretYaw() const { return turretYaw_; }
    float GunElevation() const { return elevation_; }
    /// The gun points along the aim (within a degree).
    bool OnTarget() const;
    /// Shells kept for reuse for this kind: enough for every shell still flying at the rate of fire.
    int ShellPoolSize(const TankAmmunition& kind) const;

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<TankGunController>& t);

private:
    bool placed_ = false; ///< turret and gun written at least once
    TankController* Vehicle() const;
    float turretYaw_ = 0;
    float elevation_ = 0;
    double lastShot_ = -1e9;
    detail::Scratch<engine::Collider*> ownColliders_;
    std::vector<engine::ObjectPool> shells_; ///< per ammunition kind
};

class TankShell final : public engine::Behaviour {
public:
    float damage = 100;
    /// Seconds until an unspent shell goes by itself.
    float lifeTime = 8;
    /// Template spawned where it bursts.
    engine::Ref<engine::GameObject> explosion;
    bool spent = false;

    /// Each flight starts unspent, its life counted from here.
    void OnEnable() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    static void Reflect(engine::TypeBuilder<TankShell>& t);

private:
    double firedAt_ = 0;
};

} // namespace kits::tank
