#pragma once
// FPSPlayer: the on-foot player's hit points, death, zoom flag, crosshair and weapon input, and bullet
// time. It reads the per-frame input record (input_record.h) that the game's input fills.

#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/ui/graphics.h"
#include "platform/kits/fps/input_record.h"
#include "platform/kits/fps/kit_detail.h"

namespace kits::fps {

class PlayerWeapons;
class WeaponBehavior;

/// The on-foot player. Damage lowers hitPoints; below 1 the player dies once per life.
class FPSPlayer : public PlayerBase {
public:
    float hitPoints = 100;
    float maximumHitPoints = 100;
    /// Aiming down the sights; the aiming component sets it from the zoom input.
    bool zoomed = false;
    /// Set at death, cleared by Revive; a dead player ignores damage and input.
    bool dead = false;
    /// The crosshair the game colours by target.
    engine::Ref<engine::Image> crosshairImage;
    /// The weapons manager; found among the children when it wakes if not set.
    engine::Ref<PlayerWeapons> playerWeapons;
    /// Time scale while bullet time runs.
    float bulletTimeScale = 0.35f;
    /// Game seconds of bullet time the bullet-time button gives.
    float bulletTimeDuration = 3;
    /// Raised once per life, when hit points drop below 1 (the game fails the mission from it).
    engine::SceneEvent onDeath;
    /// Raised each time a slow-motion kill effect starts (ActivateBulletTime).
    engine::SceneEvent onSlowMotionKill;

    void Awake() override;
    void Update() override;

    /// Lowers hit points; positive amounts only, ignored once dead.
    void ApplyDamage(float damage);
    /// Raises hit points up to the maximum; ignored once dead.
    void HealPlayer(float amount);
    /// Starts the slow-motion kill effect: bullet time for this many game seconds (not while time is stopped).
    void ActivateBulletTime(float duration);
    /// A new life: full hit points, alive again.
    void Revive();

    /// This frame's input, or an idle record when no input is hooked up.
    const PlayerInput& Input() const;
    /// The weapon in hand (none while switching or unarmed).
    WeaponBehavior* HeldWeapon() const;
    bool BulletTimeRunning() const { return static_cast<bool>(bulletTime_.handle); }
    /// The time scale is 0 (the game paused or ended the mission): no input, no shots, no bullet time.
    static bool TimeStopped();

    static void Reflect(engine::TypeBuilder<FPSPlayer>& t);

private:
    void StartBulletTime(float duration);
    engine::Routine BulletTime(float duration);
    detail::RoutineSlot bulletTime_;
};

/// The record components read when no player or input is there: nothing pressed.
const PlayerInput& IdleInput();

} // namespace kits::fps
