#pragma once
// Small physical projectiles outside the hit-scan path: the enemy tanks' shell (TankBullet), the visible
// bullet a kit weapon launches on each shot (FireBullet, BulletBehaviour), the suicide bomber (LongBomber)
// and the keyboard test shooter (PlayerWeapon).

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/object_pool.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/routine.h"
#include "platform/engine/physics/collider.h"

/// What a shell needs of the tank kit's main camera, which holds the player tank's hits. The tank
/// kit's camera (through TankCameraLink, or a stand-in) registers itself with TankBullet::SetTankCamera.
class TankCameraHits {
public:
    virtual ~TankCameraHits() = default;
    /// The camera shakes for this many seconds.
    virtual void Shake(float seconds) = 0;
    /// While the player's tank is alive its hit count drops by one; at 0 the mission fails.
    virtual void RegisterHit() = 0;
};

/// An enemy tank's shell: on the player's tank it shakes the tank camera, costs a hit and shows an
/// explosion at the tank's marker child; it disappears on any collision.
class TankBullet : public Kv::Kv_Behaviour {
public:
    /// Shown on the player's tank; its name also names the marker child where it appears.
    engine::Ref<engine::GameObject> Explode;

    void OnCollisionEnter(const engine::Collision& collision) override;

    /// The tank main camera of the current engine (each host has its own); cleared only by the same pointer.
    static void SetTankCamera(TankCameraHits* camera);
    static void ClearTankCamera(TankCameraHits* camera);
    static TankCameraHits* TankCamera();
    /// Makes the shared bursts of this shell template's explosion now (a level's load).
    static void PrefillBursts(const engine::GameObject& shell);

    static void Reflect(engine::TypeBuilder<TankBullet>& t);
};

/// A visible-bullet launcher on a kit weapon: bound to the weapon's shot event, it sends a physical
/// bullet out of the muzzle on every shot.
class FireBullet : public Kv::Kv_Behaviour {
public:
    /// Must carry a rigid body.
    engine::Ref<engine::GameObject> Bullet;
    /// Bullets kept and sent again, oldest first, so a long fight makes no new objects; 0 makes a new
    /// one per shot. The whole pool comes with the first shot, not at start: made then, putting them to
    /// rest would build the level's pending colliders ahead of its first physics step and so change the
    /// order of Bullet's world. One that vanished in a trigger rests until its turn comes.
    int poolSize = 0;

    /// One bullet from here, pushed along this object's forward by 150 N for the next physics step.
    void Shoot();

    static void Reflect(engine::TypeBuilder<FireBullet>& t);

private:
    std::vector<engine::Ref<engine::GameObject>> pool_;
    std::size_t next_ = 0;
};

/// A visible bullet: gone as soon as it enters any trigger volume (a pool's rests there instead).
class BulletBehaviour : public Kv::Kv_Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Reflect(engine::TypeBuilder<BulletBehaviour>&) {}

private:
    friend class FireBullet;
    bool pooled_ = false;
};

/// A suicide soldier: follows the player from 40 m and blows itself up within 4 m.
class LongBomber : public Kv::Kv_Behaviour {
public:
    engine::Ref<engine::Transform> Player;
    /// Metres, at the last check.
    float DistanceToPlayer = 0;

    void Start() override;
    /// The check every 0.2 s (a delayed call by name).
    void CheckActions();

    static void Reflect(engine::TypeBuilder<LongBomber>& t);
};

/// A keyboard shooter for trying levels out: space launches a bullet that is removed after lifeTime.
class PlayerWeapon : public Kv::Kv_Behaviour {
public:
    /// With a collider and a rigid body.
    engine::Ref<engine::GameObject> bulletPrefab;
    /// The muzzle; its parent carries the shooter's collider.
    engine::Ref<engine::Transform> bulletSpawn;
    float bulletSpeed = 30;
    float lifeTime = 3;

    void Update() override;
    void Fire();
    engine::Routine DestroyBulletAfterTime(engine::Ref<engine::GameObject> bullet, float delay);

    static void Reflect(engine::TypeBuilder<PlayerWeapon>& t);
};
