/*
 * Keeps hit points and turns a drop to zero or below into a single death. ChangeHealth either
 * hands over to the action camera or calls Die, and both paths set dead, which stops a second one.
 * Die can also be called directly, and then canDie, the health left and the camera flag are not
 * looked at.
 */
#include "platform/kits/weapons/health.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/script_error.h"

namespace kits::weapons {

void Health::Start() {
    currentHealth = startingHealth;
}

void Health::ChangeHealth(float amount) {
    // Only the top is capped: with a maxHealth of 100, 90 + 25 gives 100, but 10 - 30 stays at
    // -20.
    currentHealth = std::min(currentHealth + amount, maxHealth);
    if (currentHealth > 0 || dead || !canDie) return;
    if (useActionCam) {
        dead = true; // the cut-scene stands for this death; it happens once
        ActionCamStarter* starter = WeaponsHooks::ActionCam();
        // dead is already set, so a later hit does not raise this error again.
        if (!starter) engine::ThrowScriptError("no action camera is registered for this kill");
        starter->InitializeActionCam(actionCamIndex);
        return;
    }
    Die();
}

void Health::Die() {
    if (dead) return;
    dead = true;
    const engine::Vector3 at = transform.Position();
    const engine::Quaternion rotation = transform.Rotation();
    if (replaceWhenDead)
        if (engine::GameObject* r = deadReplacement.Get()) engine::Instantiate(*r, at, rotation);
    if (makeExplosion)
        if (engine::GameObject* e = explosion.Get()) engine::Instantiate(*e, at, rotation);
    // Raised before Destroy, while the object is still there for the listeners.
    onDie.Invoke();
    if (!isPlayer) engine::Destroy(gameObject);
}

void Health::Reflect(engine::TypeBuilder<Health>& t) {
    t.Field("canDie", &Health::canDie)
        .Field("startingHealth", &Health::startingHealth)
        .Field("maxHealth", &Health::maxHealth)
        .Field("currentHealth", &Health::currentHealth)
        .Field("replaceWhenDead", &Health::replaceWhenDead)
        .Field("deadReplacement", &Health::deadReplacement)
        .Field("makeExplosion", &Health::makeExplosion)
        .Field("explosion", &Health::explosion)
        .Field("isPlayer", &Health::isPlayer)
        .Field("dead", &Health::dead)
        .Field("useActionCam", &Health::useActionCam)
        .Field("actionCamIndex", &Health::actionCamIndex)
        .Field("onDie", &Health::onDie)
        .Method("ChangeHealth", &Health::ChangeHealth)
        .Method("Die", &Health::Die);
}

} // namespace kits::weapons
