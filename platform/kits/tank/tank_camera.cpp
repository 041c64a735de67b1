/*
 * Keeps the player tank's hit count and runs the gun view with its shake. The view changes go
 * through ApplyView, which switches the camera component and finds the gun point on the current
 * tank; LateUpdate then places this object at that point plus the shake offset. The gun point is
 * cached, so whatever changes the tank must clear it.
 */
#include "platform/kits/tank/tank_camera.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/script_error.h"
#include "platform/engine/render/camera.h"
#include "platform/kits/tank/tank_controller.h"

namespace kits::tank {

using engine::Vector3;

void TankCamera::Awake() {
    ApplyView();
}

void TankCamera::RegisterHit() {
    if (dead) return;
    --hits;
    if (hits <= 0) {
        hits = 0;
        // Set before the event is raised, so a listener that calls RegisterHit again returns at
        // once.
        dead = true;
        onTankDestroyed.Invoke();
    }
}

void TankCamera::Shake() {
    // Restarts the countdown instead of adding to it, so repeated hits do not lengthen a shake
    // beyond shakeDuration.
    shakeLeft_ = shakeDuration;
}

void TankCamera::ChangeView() {
    gunView = !gunView;
    gunPoint_ = {};
    ApplyView();
}

void TankCamera::SetGunView(bool on) {
    if (on != gunView) ChangeView();
}

void TankCamera::SetTank(engine::GameObject& vehicle) {
    tank = vehicle.GetComponent<TankController>();
    // The cached point belongs to the previous tank; without clearing it, ApplyView would keep
    // using it.
    gunPoint_ = {};
    ApplyView();
}

void TankCamera::ApplyView() {
    if (auto* camera = gameObject.TryGetComponent<engine::Camera>()) camera->SetEnabled(gunView);
    // The orbit view needs no gun point, so the tank is not touched on this path.
    if (!gunView) return;
    if (!gunPoint_) gunPoint_ = &tank->gameObject.GetComponentInChildren<Armour_GunCamera>()->transform;
}

void TankCamera::LateUpdate() {
    shakeOffset_ = {0, 0, 0};
    if (shakeLeft_ > 0) {
        shakeLeft_ -= engine::Time::DeltaTime();
        // Fades linearly: with 0.15 s left of 0.3 the offset reaches at most half of
        // shakeStrength. The last step may take the time below zero, which clamps to no offset.
        const float fade = engine::Clamp01(shakeLeft_ / std::max(shakeDuration, 1e-3f));
        shakeOffset_ = engine::Random::InsideUnitSphere() * (shakeStrength * fade);
    }
    if (!gunView) return;
    if (!gunPoint_) ApplyView();
    transform.SetPositionAndRotation(gunPoint_->Position() + shakeOffset_, gunPoint_->Rotation());
}

void TankCamera::Reflect(engine::TypeBuilder<TankCamera>& t) {
    t.Field("tank", &TankCamera::tank)
        .Field("hits", &TankCamera::hits)
        .Field("dead", &TankCamera::dead)
        .Field("gunView", &TankCamera::gunView)
        .Field("shakeDuration", &TankCamera::shakeDuration)
        .Field("shakeStrength", &TankCamera::shakeStrength)
        .Field("onTankDestroyed", &TankCamera::onTankDestroyed)
        .Method("RegisterHit", &TankCamera::RegisterHit)
        .Method("Shake", &TankCamera::Shake)
        .Method("ChangeView", &TankCamera::ChangeView)
        .Setter<bool>("SetGunView", [](TankCamera& c, bool on) { c.SetGunView(on); })
        .Setter<engine::Ref<engine::GameObject>>("SetTank",
                                                 [](TankCamera& c, engine::Ref<engine::GameObject> g) { c.SetTank(*g); });
}

} // namespace kits::tank
