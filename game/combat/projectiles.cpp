#include "game/combat/projectiles.h"

#include <algorithm>

#include <fmt/format.h>

#include "game/combat/weapon_effects.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/input.h"
#include "platform/engine/log/log.h"
#include "platform/engine/physics/physics.h"
#include "platform/engine/physics/rigidbody.h"
#include "platform/kits/fps/explosive.h"
#include "platform/kits/fps/npc.h"

namespace {
constexpr float kShakeSeconds = 0.3f;
constexpr int kBursts = 4;
constexpr float kLaunchForce = 150;
constexpr float kFollowRange = 40;
constexpr float kBlastRange = 4;
constexpr float kCheckPeriod = 0.2f;
constexpr float kBlastDamage = 1000;

/// The object hit, or the object of its body when the collider sits on a part of a vehicle.
bool HitTagged(const engine::Collision& collision, std::string_view tag) {
    if (collision.gameObject && collision.gameObject->CompareTag(tag)) return true;
    return collision.rigidbody && collision.rigidbody->gameObject.CompareTag(tag);
}

/// The named child of the object hit, else of its body's object.
engine::Transform* MarkerChild(const engine::Collision& collision, const std::string& name) {
    if (collision.gameObject)
        if (engine::Transform* found = collision.gameObject->transform.Find(name)) return found;
    if (collision.rigidbody) return collision.rigidbody->transform.Find(name);
    return nullptr;
}
} // namespace

// --- TankBullet ------------------------------------------------------------------------------------

namespace {
struct TankCameraOfEngine {
    TankCameraHits* camera = nullptr;
};
} // namespace

void TankBullet::SetTankCamera(TankCameraHits* camera) {
    engine::CurrentState<TankCameraOfEngine>().camera = camera;
}

void TankBullet::ClearTankCamera(TankCameraHits* camera) {
    TankCameraHits*& current = engine::CurrentState<TankCameraOfEngine>().camera;
    if (current == camera) current = nullptr;
}

TankCameraHits* TankBullet::TankCamera() {
    return engine::CurrentState<TankCameraOfEngine>().camera;
}

void TankBullet::OnCollisionEnter(const engine::Collision& collision) {
    if (HitTagged(collision, "Player")) {
        TankCameraHits* camera = TankCamera();
        if (!camera) throw engine::ScriptError("the scene has no tank main camera");
        camera->Shake(kShakeSeconds);
        camera->RegisterHit();
        const engine::GameObject& explode = *Explode;
        // The bursts of all enemy shells share one pool: a few show at once at most.
        if (engine::Transform* marker = MarkerChild(collision, explode.Name()))
            engine::SharedPool(explode).Spawn(explode, kBursts, marker->Position(), engine::QuaternionIdentity());
    }
    engine::Release(gameObject);
}

void TankBullet::PrefillBursts(const engine::GameObject& shell) {
    const auto* bullet = shell.TryGetComponent<TankBullet>();
    if (const engine::GameObject* explode = bullet ? bullet->Explode.Get() : nullptr)
        engine::SharedPool(*explode).Prefill(*explode, kBursts);
}

void TankBullet::Reflect(engine::TypeBuilder<TankBullet>& t) {
    t.Field("Explode", &TankBullet::Explode);
}

// --- FireBullet ------------------------------------------------------------------------------------

void FireBullet::Shoot() {
    const engine::Vector3 at = transform.Position();
    const engine::Quaternion facing = transform.Rotation();
    engine::GameObject* bullet = nullptr;
    const std::size_t size = static_cast<std::size_t>(std::max(poolSize, 0));
    if (size > 0 && pool_.size() != size) {
        // The whole pool with the first shot, the rest resting, so the fight after it makes none. This
        // shot's bullet first, so the bullets' creation order stays the order they are first shot in.
        const engine::GameObject& original = *Bullet;
        pool_.assign(size, {});
        for (std::size_t i = 0; i < size; ++i) {
            engine::GameObject& copy = engine::Instantiate(original, at, facing);
            if (i > 0) copy.SetActive(false);
            if (auto* behaviour = copy.TryGetComponent<BulletBehaviour>()) behaviour->pooled_ = true;
            pool_[i] = &copy;
        }
        bullet = pool_[0].Get();
        next_ = 1 % size;
    } else if (size > 0) {
        engine::Ref<engine::GameObject>& slot = pool_[next_];
        next_ = (next_ + 1) % size;
        if (slot && !slot->IsDestroyed()) {
            bullet = slot.Get();
            bullet->transform.SetPositionAndRotation(at, facing);
            // A resting one wakes at rest where it now is.
            if (!bullet->ActiveSelf()) bullet->SetActive(true);
            if (engine::Rigidbody* body = bullet->TryGetComponent<engine::Rigidbody>()) {
                body->SetVelocity({0, 0, 0});
                body->SetAngularVelocity({0, 0, 0});
            }
            combat_detail::RestartEmitters(*bullet); // its tracer again
        } else {
            // Gone with something else (its scene): made again in its place.
            slot = &engine::Instantiate(*Bullet, at, facing);
            bullet = slot.Get();
            if (auto* behaviour = bullet->TryGetComponent<BulletBehaviour>()) behaviour->pooled_ = true;
        }
    } else {
        bullet = &engine::Instantiate(*Bullet, at, facing);
    }
    bullet->GetComponent<engine::Rigidbody>()->AddForce(transform.Forward() * kLaunchForce,
                                                       engine::ForceMode::Force);
}

void FireBullet::Reflect(engine::TypeBuilder<FireBullet>& t) {
    t.Field("Bullet", &FireBullet::Bullet).Field("poolSize", &FireBullet::poolSize).Method("Shoot", &FireBullet::Shoot);
}

// --- BulletBehaviour -------------------------------------------------------------------------------

void BulletBehaviour::OnTriggerEnter(engine::Collider& other) {
    // Written on the stack: bullets cross checkpoints and zones all through a fight.
    char line[96];
    const auto written = fmt::format_to_n(line, sizeof line, "hit {}!", other.gameObject.Name());
    engine::Log::Info(std::string_view(line, std::min(written.size, sizeof line)));
    if (pooled_)
        gameObject.SetActive(false);
    else
        engine::Destroy(gameObject);
}

// --- LongBomber ------------------------------------------------------------------------------------

void LongBomber::Start() {
    Invoke("CheckActions", kCheckPeriod);
}

void LongBomber::CheckActions() {
    DistanceToPlayer = engine::Distance(transform.Position(), Player->Position());
    if (DistanceToPlayer <= kFollowRange) {
        kits::fps::AI& ai = *GetComponent<kits::fps::AI>();
        ai.standWatch = false;
        ai.followPlayer = true;
    }
    if (DistanceToPlayer <= kBlastRange)
        if (auto charge = gameObject.GetComponentInChildren<kits::fps::ExplosiveObject>())
            charge->ApplyDamage(kBlastDamage);
    Invoke("CheckActions", kCheckPeriod);
}

void LongBomber::Reflect(engine::TypeBuilder<LongBomber>& t) {
    t.Field("Player", &LongBomber::Player)
        .Field("DistanceToPlayer", &LongBomber::DistanceToPlayer)
        .Method("CheckActions", &LongBomber::CheckActions);
}

// --- PlayerWeapon ----------------------------------------------------------------------------------

void PlayerWeapon::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) Fire();
}

void PlayerWeapon::Fire() {
    engine::GameObject& bullet = engine::Instantiate(*bulletPrefab);
    engine::Transform& spawn = *bulletSpawn;
    if (engine::Transform* shooter = spawn.Parent()) {
        auto* own = bullet.TryGetComponent<engine::Collider>();
        auto* theirs = shooter->gameObject.TryGetComponent<engine::Collider>();
        if (own && theirs) engine::Physics::IgnoreCollision(*own, *theirs);
    }
    bullet.transform.SetPosition(spawn.Position());
    const engine::Vector3 angles = bullet.transform.EulerAngles();
    bullet.transform.SetEulerAngles({angles.x, transform.EulerAngles().y, angles.z});
    bullet.GetComponent<engine::Rigidbody>()->AddForce(spawn.Forward() * bulletSpeed, engine::ForceMode::Impulse);
    StartCoroutine(DestroyBulletAfterTime(&bullet, lifeTime));
}

engine::Routine PlayerWeapon::DestroyBulletAfterTime(engine::Ref<engine::GameObject> bullet, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (bullet) engine::Destroy(*bullet);
}

void PlayerWeapon::Reflect(engine::TypeBuilder<PlayerWeapon>& t) {
    t.Field("bulletPrefab", &PlayerWeapon::bulletPrefab)
        .Field("bulletSpawn", &PlayerWeapon::bulletSpawn)
        .Field("bulletSpeed", &PlayerWeapon::bulletSpeed)
        .Field("lifeTime", &PlayerWeapon::lifeTime)
        .Method("Fire", &PlayerWeapon::Fire);
}
