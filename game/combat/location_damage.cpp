#include "game/combat/location_damage.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/render/animator.h"
#include "platform/kits/fps/audio_utility.h"
#include "platform/kits/fps/player.h"

namespace {
constexpr float kHeadShotRange = 15;
} // namespace

void LocationDamage::OnEnable() {
    // The kits' impact effects and bullet marks read this tag.
    gameObject.SetTag("Flesh");
    GetAIComponent();
    myTransform = &transform;
    headShotState = false;
    thisRigidBody = GetComponent<engine::Rigidbody>();
    if (engine::Rigidbody* body = thisRigidBody.Get()) body->mass = 1;
    damageForce = 0;
    if (engine::CharacterJoint* joint = gameObject.TryGetComponent<engine::CharacterJoint>())
        joint->enablePreprocessing = true;
}

void LocationDamage::GetAIComponent() {
    AIComponent = gameObject.GetComponentInParent<kits::fps::AI>();
}

void LocationDamage::ApplyDamage(float damage, engine::Vector3 attackDir, engine::Vector3 attackerPos,
                                 engine::Transform* attacker, bool isPlayer, bool isExplosion) {
    kits::fps::AI* ai = AIComponent.Get();
    kits::fps::CharacterDamage* receiver = ai ? ai->characterDamage.Get() : nullptr;
    if (!receiver) {
        // One line per hit, and the shooter's own callback carries on (it may have more rays to cast).
        engine::Engine::ReportScriptError(this, "ApplyDamage",
                                          "the body part has no reference to its NPC's main AI component");
        return;
    }
    if (!isPlayer) {
        receiver->ApplyDamage(damage, attackDir, attackerPos, attacker, false, isExplosion,
                              thisRigidBody.Get(), damageForce);
        return;
    }
    receiver->ApplyDamage(damage * damageMultiplier, attackDir, attackerPos, attacker, true, isExplosion,
                          thisRigidBody.Get(), damageForce);

    if (!headShot || headShotState || receiver->hitPoints > 0 || isExplosion) return;
    const engine::Vector3 here = transform.Position();
    if (!(engine::Distance(here, attackerPos) < kHeadShotRange)) return;
    kits::fps::AudioUtility::PlayClipAtPoint(headShot.Get(), here, 0.6f, 0, 1, 1, 500);
    if (sloMoKillChance >= engine::Random::Value())
        if (kits::fps::FPSPlayer* player = ai->Player()) player->ActivateBulletTime(sloMoTime);
    headShotState = true;
}

void LocationDamage::OnCollisionEnter(const engine::Collision& collision) {
    kits::fps::AI* own = AIComponent.Get();
    if (!own || !own->Enabled() || !collision.collider) return;
    // A dead NPC's limbs stop snagging the living for good.
    LocationDamage* other = collision.collider->gameObject.TryGetComponent<LocationDamage>();
    if (!other) return;
    kits::fps::AI* otherAi = other->AIComponent.Get();
    if (otherAi && otherAi->Enabled()) return;
    if (engine::Collider* mine = gameObject.TryGetComponent<engine::Collider>())
        engine::Physics::IgnoreCollision(*collision.collider, *mine);
}

void LocationDamage::Reflect(engine::TypeBuilder<LocationDamage>& t) {
    t.Field("AIComponent", &LocationDamage::AIComponent)
        .Field("damageMultiplier", &LocationDamage::damageMultiplier)
        .Field("damageForce", &LocationDamage::damageForce)
        .Field("headShot", &LocationDamage::headShot)
        .Field("headShotState", &LocationDamage::headShotState)
        .Field("sloMoKillChance", &LocationDamage::sloMoKillChance)
        .Field("sloMoTime", &LocationDamage::sloMoTime)
        .Field("myTransform", &LocationDamage::myTransform)
        .Field("thisRigidBody", &LocationDamage::thisRigidBody)
        .Method("GetAIComponent", &LocationDamage::GetAIComponent);
}
