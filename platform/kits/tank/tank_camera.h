#pragma once
// TankCamera: the tank kit's main camera. It holds the player tank's remaining hits: RegisterHit counts
// one down while the tank is alive and, at zero, marks it dead and raises onTankDestroyed once (the game
// binds its mission-failed step there). Shake jolts the view for a moment. ChangeView switches between
// the orbit view, where the scene's follow camera shows the tank and this camera stays off, and the gun
// view from the point the tank's Armour_GunCamera marks, where this camera renders.
//
// Armour_GunCamera: a data-only marker of the gun-camera point in a tank's hierarchy.

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/math/math.h"

namespace kits::tank {

class TankController;

class Armour_GunCamera final : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<Armour_GunCamera>&) {}
};

class TankCamera final : public engine::Behaviour {
public:
    /// The player's tank.
    engine::Ref<TankController> tank;
    /// Hits the tank can still take.
    int hits = 10;
    bool dead = false;
    bool gunView = false;
    float shakeDuration = 0.3f;
    /// Largest offset of a shake (m).
    float shakeStrength = 0.25f;
    /// Raised once, when the remaining hits reach zero.
    engine::SceneEvent onTankDestroyed;

    void RegisterHit();
    void Shake();
    /// Orbit view to gun view and back. In the gun view without a marked gun point: a script error.
    void ChangeView();
    /// The gun view on or off, from a button; a view already shown stays as it is.
    void SetGunView(bool on);
    /// Follows the tank-kit vehicle on that object (levels share one camera; each hands over its tank).
    void SetTank(engine::GameObject& vehicle);
    bool Shaking() const { return shakeLeft_ > 0; }
    /// The current shake offset (m).
    engine::Vector3 ShakeOffset() const { return shakeOffset_; }

    void Awake() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<TankCamera>& t);

private:
    void ApplyView();
    engine::Ref<engine::Transform> gunPoint_;
    float shakeLeft_ = 0;
    engine::Vector3 shakeOffset_{0, 0, 0};
};

} // namespace kits::tank
