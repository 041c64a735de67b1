#pragma once
// TankCameraLink: connects the enemy tanks' shells (TankBullet) to the tank kit's main camera on the same
// object, which holds the player tank's hits: while enabled it is the shells' tank camera.

#include "game/combat/projectiles.h"
#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"
#include "platform/kits/tank/tank_camera.h"

class TankCameraLink : public Kv::Kv_Behaviour, public TankCameraHits {
public:
    engine::Ref<kits::tank::TankCamera> camera;

    void Shake(float seconds) override;
    void RegisterHit() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    ~TankCameraLink() override;

    static void Reflect(engine::TypeBuilder<TankCameraLink>& t);
};
