#include "game/combat/tank_ai.h"

#include "game/combat/projectiles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/engine/render/renderers.h"
#include "platform/kits/path/path_follower.h"
#include "platform/kits/tween/tween.h"

using engine::Vector3;

namespace {
// A shell still flying after this long has missed everything: its copy may be sent again.
constexpr float kShellFlight = 4;
} // namespace

float TankAI::SpeedForDistance(float d) {
    // Faster the closer; beyond 100 m it waits. Exactly 60 and exactly 100 fall to the last row.
    if (d > 100) return 0;
    if (d > 60 && d < 100) return 2;
    if (d > 40 && d < 60) return 6;
    return 10;
}

void TankAI::Awake() {
    HeathBar->maxValue = static_cast<float>(Health);
    HeathBar->SetValue(static_cast<float>(Health));
    // The hull's own material now, not in the frame it burns.
    if (transform.ChildCount() > 0)
        if (auto* look = transform.GetChild(0).gameObject.TryGetComponent<engine::MeshRenderer>()) look->GetMaterial();
}

void TankAI::Start() {
    // The bursts of its shells made while the level loads, not at its first hit. The shells themselves
    // are still made at its first shot: made earlier, their colliders' creation order would change which
    // side of a shell meeting the player's shell takes the contact first, and so the fight.
    if (const engine::Transform* shell = projectile.Get()) TankBullet::PrefillBursts(shell->gameObject);
}

int TankAI::ShellPoolSize() const {
    return shellPoolSize > 0 ? shellPoolSize
                             : static_cast<int>(std::ceil(kShellFlight / std::max(shotInterval, 0.1f))) + 1;
}

void TankAI::Update() {
    if (!IsAlive) return;
    distance = engine::Distance(transform.Position(), target->Position());
    SpeedController();
    if (distance <= maximumLookDistance) {
        LookAtTarget();
        if (distance <= maximumAttackDistance && engine::Time::GameTime() - shotTime > shotInterval) Shoot();
    }
}

void TankAI::SpeedController() {
    agent->speed = SpeedForDistance(distance);
}

void TankAI::LookAtTarget() {
    Vector3 toTarget = target->Position() - transform.Position();
    toTarget.y = 0;
    if (engine::SqrLength(toTarget) < 1e-8f) return;
    const engine::Quaternion wanted = engine::LookRotation(toTarget, {0, 1, 0});
    transform.SetRotation(engine::Slerp(transform.Rotation(), wanted,
                                        engine::Clamp01(engine::Time::DeltaTime() * rotationDamping)));
}

void TankAI::Shoot() {
    shotTime = static_cast<float>(engine::Time::GameTime());
    engine::ShakeSettings shake;
    shake.duration = 0.4f;
    shake.strength = 0.3f;
    shake.vibrato = 10;
    shake.randomness = 90;
    shake.snapping = false;
    shake.fadeOut = true;
    engine::Tween::ShakePosition(transform, shake);

    const engine::GameObject& original = projectile->gameObject;
    static_cast<void>(*original.GetComponent<engine::Rigidbody>()); // none: the shot ends here
    engine::GameObject& shell = shells_.Spawn(original, ShellPoolSize(), barrelOut->Position(), barrelOut->Rotation());
    shell.GetComponent<engine::Rigidbody>()->AddForce(barrelOut->Forward() * bulletVelocity,
                                                       engine::ForceMode::VelocityChange);
    if (auto* source = gameObject.TryGetComponent<engine::AudioSource>(); source && FireSound)
        source->PlayOneShot(FireSound.Get());
}

void TankAI::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Weapon")) return;
    --Health;
    HeathBar->SetValue(static_cast<float>(Health));
    engine::ShakeSettings shake;
    shake.duration = 0.3f;
    shake.strength = 0.6f;
    shake.vibrato = 10;
    shake.randomness = 90;
    shake.snapping = false;
    shake.fadeOut = true;
    if (engine::Transform* body = transform.Parent()) engine::Tween::ShakePosition(*body, shake);
    // Only the hit that destroys it: a wreck hit again stays a wreck and is not counted twice.
    if (Health > 0 || !IsAlive) return;
    HeathBar->gameObject.SetActive(false);
    Explode->SetActive(true);
    IsAlive = false;
    if (engine::Transform* body = transform.Parent())
        if (auto* mover = body->gameObject.TryGetComponent<kits::path::WaypointPathFollower>()) mover->Stop();
    engine::Renderer& look = *transform.GetChild(0).gameObject.GetComponent<engine::MeshRenderer>();
    look.GetMaterial()->SetTexture("_MainTex", Burned.Get());
    OnDestroy.Invoke();
}

void TankAI::Reflect(engine::TypeBuilder<TankAI>& t) {
    t.Field("Burned", &TankAI::Burned)
        .Field("target", &TankAI::target)
        .Field("projectile", &TankAI::projectile)
        .Field("barrelOut", &TankAI::barrelOut)
        .Field("agent", &TankAI::agent)
        .Field("Explode", &TankAI::Explode)
        .Field("HeathBar", &TankAI::HeathBar)
        .Field("Health", &TankAI::Health)
        .Field("IsAlive", &TankAI::IsAlive)
        .Field("maximumLookDistance", &TankAI::maximumLookDistance)
        .Field("maximumAttackDistance", &TankAI::maximumAttackDistance)
        .Field("minimumDistanceFromPlayer", &TankAI::minimumDistanceFromPlayer)
        .Field("rotationDamping", &TankAI::rotationDamping)
        .Field("shotInterval", &TankAI::shotInterval)
        .Field("shotTime", &TankAI::shotTime)
        .Field("bulletVelocity", &TankAI::bulletVelocity)
        .Field("shellPoolSize", &TankAI::shellPoolSize)
        .Field("FireSound", &TankAI::FireSound)
        .Field("distance", &TankAI::distance)
        .Field("OnDestroy", &TankAI::OnDestroy)
        .Field("drawRadii", &TankAI::drawRadii)
        .Field("lookRadiusColor", &TankAI::lookRadiusColor)
        .Field("attackRadiusColor", &TankAI::attackRadiusColor);
}

void WaypointController::Start() {
    for (engine::GameObject* enemy : engine::GameObject::FindGameObjectsWithTag("Enemy"))
        MYCuurrentEnemy.push_back(&enemy->transform);
}

void WaypointController::Update() {
    // Destroyed enemies leave the list; deactivated ones stay.
    auto& items = MYCuurrentEnemy.Items();
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& e) { return !e; }), items.end());
    if (items.empty()) return;
    waypointArrow->LookAt(items.front()->Position(), {0, 1, 0});
}

void WaypointController::Reflect(engine::TypeBuilder<WaypointController>& t) {
    t.Field("player", &WaypointController::player)
        .Field("MYCuurrentEnemy", &WaypointController::MYCuurrentEnemy)
        .Field("waypointArrow", &WaypointController::waypointArrow);
}

void Waypoint::Reflect(engine::TypeBuilder<Waypoint>& t) {
    t.Field("radius", &Waypoint::radius)
        .Field("waypointController", &Waypoint::waypointController)
        .Field("waypointNumber", &Waypoint::waypointNumber);
}
