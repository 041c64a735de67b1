/*
 * Offers itself to TankBullet as the camera that takes the shells' shakes and hits, passing both
 * to the TankCamera; unregistering on disable and again in the destructor keeps TankBullet from
 * holding a dead pointer.
 */
#include "game/combat/tank_camera_link.h"

#include "platform/engine/core/game_object.h"

void TankCameraLink::Awake() {
    if (!camera) camera = GetComponent<kits::tank::TankCamera>();
}

void TankCameraLink::OnEnable() {
    TankBullet::SetTankCamera(this);
}

void TankCameraLink::OnDisable() {
    TankBullet::ClearTankCamera(this);
}

TankCameraLink::~TankCameraLink() {
    TankBullet::ClearTankCamera(this);
}

void TankCameraLink::Shake(float seconds) {
    kits::tank::TankCamera& c = *camera;
    c.shakeDuration = seconds;
    c.Shake();
}

void TankCameraLink::RegisterHit() {
    camera->RegisterHit();
}

void TankCameraLink::Reflect(engine::TypeBuilder<TankCameraLink>& t) {
    t.Field("camera", &TankCameraLink::camera);
}
