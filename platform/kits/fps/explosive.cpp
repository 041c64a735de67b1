/*
 * Runs an explosive from its hit points to its blast. ApplyDamage leads to Detonate, which gathers
 * the colliders in range, damages each owner through DealDamage and pushes loose bodies. The blast
 * can reach other explosives and set them off within the same call, so the detonated flag is what
 * ends a chain.
 */
#include "platform/kits/fps/explosive.h"

#include <algorithm>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/kits/fps/damage.h"

namespace kits::fps {

using engine::Vector3;

void ExplosiveObject::ApplyDamage(float damage) {
    // Written as a negated comparison so that NaN is refused along with negative damage; either
    // would corrupt the hit points.
    if (detonated || !(damage >= 0)) return;
    hitPoints -= damage;
    if (hitPoints <= 0) Detonate();
}

void ExplosiveObject::Detonate() {
    if (detonated) return;
    // Set before any damage goes out: a neighbour set off by this blast may damage this explosive
    // in turn, and that call must return at once.
    detonated = true;
    const Vector3 center = transform.Position();
    if (explosionEffect) engine::Instantiate(*explosionEffect, center, engine::QuaternionIdentity());
    engine::AudioSource::PlayClipAtPoint(explosionSound.Get(), center);

    engine::Physics::OverlapSphereNonAlloc(center, radius, found_.items, damageMask,
                                           engine::QueryTriggerInteraction::Ignore);
    // Each NPC, player, explosive and body counts once, however many of its colliders are in range.
    std::vector<engine::EngineObject*>& done = damaged_.items;
    done.clear();
    for (engine::Collider* collider : found_.items) {
        // An earlier pass of this loop may have destroyed a collider still in the list. The
        // explosive's own colliders are left out.
        if (!collider->IsAlive() || collider->transform.IsChildOf(transform)) continue;
        const Vector3 nearest = collider->ClosestPoint(center);
        // Measured to the collider's nearest point: with radius 6 and a point 1.5 away the falloff
        // is 0.75, so 200 damage becomes 150 and a force of 15 becomes 11.25.
        const float falloff = 1 - engine::Clamp01(engine::Distance(center, nearest) / radius);
        Vector3 away = nearest - center;
        // A nearest point at the centre gives no direction to normalise, so the push goes straight
        // up.
        away = engine::SqrLength(away) > 1e-8f ? engine::Normalized(away) : Vector3{0, 1, 0};

        engine::Rigidbody* body = collider->AttachedRigidbody();
        // The first collider met for an owner sets its falloff; later ones are skipped.
        if (engine::EngineObject* owner = DamageOwner(*collider);
            owner && std::find(done.begin(), done.end(), owner) == done.end()) {
            done.push_back(owner);
            HitInfo info;
            info.damage = explosionDamage * falloff;
            info.attackDir = away;
            info.attackerPos = center;
            info.attacker = &transform;
            info.isExplosion = true;
            info.hitBody = body;
            info.bodyForce = explosionForce * falloff;
            DealDamage(*collider, info);
        }
        // Bodies share the list with owners, which cannot clash because DamageOwner does not
        // return a body.
        if (body && !body->isKinematic && std::find(done.begin(), done.end(), body) == done.end()) {
            done.push_back(body);
            body->AddForce(away * (explosionForce * falloff), engine::ForceMode::Impulse);
        }
    }
    // Raised before the destroy request, so listeners run first.
    onDetonate.Invoke();
    if (destroyOnDetonate) engine::Destroy(gameObject);
}

void ExplosiveObject::Reflect(engine::TypeBuilder<ExplosiveObject>& t) {
    // Because detonated is a field, data can place an explosive that is already spent and ignores
    // damage.
    t.Field("hitPoints", &ExplosiveObject::hitPoints)
        .Field("radius", &ExplosiveObject::radius)
        .Field("explosionDamage", &ExplosiveObject::explosionDamage)
        .Field("explosionForce", &ExplosiveObject::explosionForce)
        .Field("damageMask", &ExplosiveObject::damageMask)
        .Field("explosionEffect", &ExplosiveObject::explosionEffect)
        .Field("explosionSound", &ExplosiveObject::explosionSound)
        .Field("destroyOnDetonate", &ExplosiveObject::destroyOnDetonate)
        .Field("detonated", &ExplosiveObject::detonated)
        .Field("onDetonate", &ExplosiveObject::onDetonate)
        .Method("ApplyDamage", &ExplosiveObject::ApplyDamage)
        .Method("Detonate", &ExplosiveObject::Detonate);
}

} // namespace kits::fps
