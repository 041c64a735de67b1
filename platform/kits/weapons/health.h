#pragma once
// Health: hit points for anything the weapons can hurt that is not a first-person kit NPC (props,
// vehicles, targets). It answers the "ChangeHealth" message (negative is damage) that weapons send up
// from what they hit. At zero or below, once, an object that can die either starts the action camera
// (when its flag is set: the registered ActionCamStarter runs the cut-scene instead of the death) or dies:
// the dead replacement and explosion appear, onDie is raised and, unless it is the player, the object goes.

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/math/math.h"

namespace kits::weapons {

/// Runs the action-camera cut-scene of a kill; the game registers one (the kit names no game code).
class ActionCamStarter {
public:
    virtual ~ActionCamStarter() = default;
    virtual void InitializeActionCam(int index) = 0;
};

/// The weapons kit's registration point.
class WeaponsHooks {
public:
    /// Process-wide plain pointer: register when enabled, clear when disabled and in the destructor.
    static void SetActionCamStarter(ActionCamStarter* starter) { actionCam_ = starter; }
    /// Clears it only if it is still this one.
    static void ClearActionCamStarter(ActionCamStarter* starter) {
        if (actionCam_ == starter) actionCam_ = nullptr;
    }
    static ActionCamStarter* ActionCam() { return actionCam_; }

private:
    static inline ActionCamStarter* actionCam_ = nullptr;
};

class Health : public engine::Behaviour {
public:
    bool canDie = true;
    float startingHealth = 100;
    float maxHealth = 100;
    float currentHealth = 100;
    bool replaceWhenDead = false;
    /// Template spawned in its place at death.
    engine::Ref<engine::GameObject> deadReplacement;
    bool makeExplosion = false;
    engine::Ref<engine::GameObject> explosion;
    /// The player's own health: death raises onDie but keeps the object.
    bool isPlayer = false;
    bool dead = false;
    /// The action-camera flag: the kill plays cut-scene `actionCamIndex` instead of the death.
    bool useActionCam = false;
    int actionCamIndex = 0;
    /// Raised once, at death.
    engine::SceneEvent onDie;

    void Start() override;
    /// Adds amount (negative is damage), up to maxHealth; at zero or below, the death once.
    void ChangeHealth(float amount);
    void Die();

    static void Reflect(engine::TypeBuilder<Health>& t);
};

} // namespace kits::weapons
