/*
 * Plays the kill cinematic as a chain of delayed calls, and drives the time scale from a key.
 * InitializeActionCam schedules ActiveBulletCam, which schedules DeactiveBulletCam, and Index
 * carries the chosen cut scene along the chain.
 */
#include "game/mission/action_camera.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/time.h"
#include "platform/engine/render/camera.h"
#include "platform/kits/touch/touch_controls.h"

namespace {
constexpr float kStepSeconds = 2.6f;
}

void HandleActionCamBehaviour::InitializeActionCam(int index) {
    for (auto& mesh : GunMesh) mesh->SetActive(false);
    GunCutScene->SetActive(true);
    // Draws nothing of the scene beyond half a unit from this camera until DeactiveBulletCam sets
    // the plane to 250.
    Infantry_Cam->GetComponent<engine::Camera>()->farClipPlane = 0.5f;
    // Stored because the delayed calls take no argument; it must be a valid index into
    // BulletCutScene.
    Index = index;
    player->zoomed = false;
    Hud->alpha = 0;
    UI->alpha = 0;
    // The delay is game time: at SlowMotion's quarter speed, 2.6 seconds last 10.4 real ones.
    Invoke("ActiveBulletCam", kStepSeconds);
}

void HandleActionCamBehaviour::ActiveBulletCam() {
    BulletCutScene[Index]->SetActive(true);
    GunCutScene->SetActive(false);
    Invoke("DeactiveBulletCam", kStepSeconds);
}

void HandleActionCamBehaviour::DeactiveBulletCam() {
    Infantry_Cam->GetComponent<engine::Camera>()->farClipPlane = 250;
    BulletCutScene[Index]->SetActive(false);
    GunCutScene->SetActive(false);
    for (auto& mesh : GunMesh) mesh->SetActive(true);
}

void HandleActionCamBehaviour::Reflect(engine::TypeBuilder<HandleActionCamBehaviour>& t) {
    t.Field("GunCutScene", &HandleActionCamBehaviour::GunCutScene)
        .Field("BulletCutScene", &HandleActionCamBehaviour::BulletCutScene)
        .Field("GunMesh", &HandleActionCamBehaviour::GunMesh)
        .Field("Infantry_Cam", &HandleActionCamBehaviour::Infantry_Cam)
        .Field("Index", &HandleActionCamBehaviour::Index)
        .Field("player", &HandleActionCamBehaviour::player)
        .Field("Hud", &HandleActionCamBehaviour::Hud)
        .Field("UI", &HandleActionCamBehaviour::UI)
        .Method("InitializeActionCam", &HandleActionCamBehaviour::InitializeActionCam)
        .Method("ActiveBulletCam", &HandleActionCamBehaviour::ActiveBulletCam)
        .Method("DeactiveBulletCam", &HandleActionCamBehaviour::DeactiveBulletCam);
}

void SlowMotion::Update() {
    // While the flag is off nothing is written, so the last time scale set stays in force.
    if (!enableSloMo) return;
    // Written every frame, so it overrides every other time-scale setting while it runs (a pause too).
    const float scale = kits::touch::TouchControls::GetKey(engine::KeyCode::Q) ? 0.25f : 1.0f;
    engine::Time::SetTimeScale(scale);
    // The physics step shrinks with the time scale, 0.02 * 0.25 = 0.005, which keeps 50 steps per
    // real second at either speed.
    engine::Time::SetFixedDeltaTime(0.02f * scale);
}

void SlowMotion::Reflect(engine::TypeBuilder<SlowMotion>& t) { t.Field("enableSloMo", &SlowMotion::enableSloMo); }
