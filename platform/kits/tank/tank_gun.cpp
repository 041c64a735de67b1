/*
 * Aims a tank's gun, fires pooled shells and carries each shell through its flight. Player axes or
 * AimAt set only the wanted angles; Update then turns the turret and barrel toward them at limited
 * rates, and Fire launches along wherever the muzzle points at that moment. Start must run before
 * the first shot, because it gathers the tank's colliders that Fire makes each shell ignore. From
 * then on the shell runs itself: it goes back by Release after its first collision or when its
 * life runs out, and OnEnable resets it for the next flight.
 */
#include "platform/kits/tank/tank_gun.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/kits/tank/tank_controller.h"
#include "platform/kits/touch/touch_controls.h"

namespace kits::tank {

using engine::Vector3;

namespace {
constexpr int kBursts = 4;
} // namespace

void TankAmmunition::Reflect(engine::TypeBuilder<TankAmmunition>& t) {
    t.Field("name", &TankAmmunition::name)
        .Field("shell", &TankAmmunition::shell)
        .Field("muzzleVelocity", &TankAmmunition::muzzleVelocity)
        .Field("damage", &TankAmmunition::damage)
        .Field("reloadTime", &TankAmmunition::reloadTime);
}

// Looked up on each call and null when the object has no controller; Update then reads no player
// input but still moves the gun toward its aim.
TankController* TankGunController::Vehicle() const {
    return gameObject.TryGetComponent<TankController>();
}

void TankGunController::Start() {
    // Shells never hit the tank that fires them.
    ownColliders_.items = gameObject.GetComponentsInChildren<engine::Collider>(true);
}

// The time since the last shot is compared with the reload time of the kind selected now, not the
// kind that was fired. After a shot at 10 s, a 1.5 s kind is ready at 11.5 s. lastShot_ starts far
// in the past, so the first shot needs no wait.
bool TankGunController::Loaded() const {
    const float reload = ammunition.empty() ? 0 : ammunition[currentAmmunition].reloadTime;
    return engine::Time::GameTime() - lastShot_ >= reload;
}

bool TankGunController::OnTarget() const {
    // DeltaAngle compares yaw across the wrap: 179.5 and -179.8 are 0.7 degrees apart, not 359.3.
    // Elevation is clamped to a short range and needs only a plain difference.
    return std::abs(engine::DeltaAngle(turretYaw_, aimYaw)) < 1 && std::abs(elevation_ - aimElevation) < 1;
}

bool TankGunController::Fire() {
    if (!Loaded()) return false;
    const TankAmmunition& kind = ammunition[currentAmmunition];
    const engine::Transform& from = *muzzle;
    const engine::GameObject& original = *kind.shell;
    // There is one pool per ammunition kind, at the same index as the kind. The vector grows here
    // on demand, so kinds added to the list during play get a pool too.
    if (shells_.size() < ammunition.size()) shells_.resize(ammunition.size());
    engine::GameObject& shell = shells_[static_cast<std::size_t>(currentAmmunition)].Spawn(
        original, ShellPoolSize(kind), from.Position(), from.Rotation());
    lastShot_ = engine::Time::GameTime();
    ++shotsFired;
    shell.SetTag("Weapon");
    // The ammunition record decides the damage, overriding the value in the shell template.
    if (auto* behaviour = shell.TryGetComponent<TankShell>()) behaviour->damage = kind.damage;
    // Repeated for each shot, since the pool may hand out a different shell. Only colliders on the
    // shell object itself are paired, not those on its children, and tank colliders added after
    // Start are not in the list.
    for (engine::Collider* mine : ownColliders_.items)
        if (mine->IsAlive())
            for (const auto& c : shell.Components())
                if (auto* theirs = dynamic_cast<engine::Collider*>(c.get()))
                    engine::Physics::IgnoreCollision(*mine, *theirs);
    if (auto* body = shell.TryGetComponent<engine::Rigidbody>()) {
        // The shell inherits the tank's own motion: at 120 m/s muzzle velocity from a tank driving
        // forward at 10 m/s it leaves at 130 m/s. Setting the velocity outright also replaces what
        // a reused shell had left from its last flight.
        Vector3 carried{0, 0, 0};
        if (auto* own = gameObject.TryGetComponent<engine::Rigidbody>()) carried = own->Velocity();
        body->SetVelocity(from.Forward() * kind.muzzleVelocity + carried);
    }
    if (auto* source = gameObject.TryGetComponent<engine::AudioSource>(); source && fireSound)
        source->PlayOneShot(fireSound.Get());
    // Raised last, when the shell is fully set up and lastShot_ is written, so a listener that
    // calls Fire again finds the gun reloading if the reload time is above zero.
    onFired.Invoke();
    return true;
}

int TankGunController::ShellPoolSize(const TankAmmunition& kind) const {
    if (shellPoolSize > 0) return shellPoolSize;
    const TankShell* behaviour = kind.shell ? kind.shell->TryGetComponent<TankShell>() : nullptr;
    // With an 8 s life and a 1.5 s reload, 8 / 1.5 = 5.33 rounds up to 6, plus one gives 7 shells.
    // The 0.1 s floor on the reload avoids dividing by zero and holds an 8 s shell to 81.
    const float life = behaviour ? behaviour->lifeTime : 8.0f; // a TankShell's default life
    // One more than can be in the air at once; a shell taken back early would vanish in flight.
    return static_cast<int>(std::ceil(life / std::max(kind.reloadTime, 0.1f))) + 1;
}

void TankGunController::ChangeAmmunition() {
    if (ammunition.empty()) return;
    // With three kinds, index 2 goes back to 0. lastShot_ is left alone, so switching does not
    // count as a reload.
    currentAmmunition = (currentAmmunition + 1) % ammunition.Length();
}

void TankGunController::AimAt(Vector3 worldPoint) {
    // The angles are measured from the pivot that elevates the gun, or from the turret when there
    // is no barrel.
    const engine::Transform& pivot = barrel ? *barrel : *turret;
    const Vector3 local = transform.InverseTransformDirection(worldPoint - pivot.Position());
    // In hull space yaw 0 is straight ahead along z and positive yaw is toward x, so a local
    // offset of (10, 0, 10) gives 45 degrees.
    aimYaw = std::atan2(local.x, local.z) * engine::Rad2Deg;
    const float flat = std::sqrt(local.x * local.x + local.z * local.z);
    // A point 5 up at a flat distance of 10 needs 26.6 degrees and is held to the default maximum
    // of 20, so the gun may stay below a steep target.
    aimElevation = engine::Clamp(std::atan2(local.y, flat) * engine::Rad2Deg, minElevation, maxElevation);
}

void TankGunController::Update() {
    const float dt = engine::Time::DeltaTime();
    if (TankController* vehicle = Vehicle(); vehicle && vehicle->canControl && !vehicle->externalController) {
        // Adding 180 before Repeat and taking it off after keeps the yaw in -180 to 180: 179 plus
        // a turn of 2 becomes -179.
        aimYaw = engine::Repeat(aimYaw + touch::TouchControls::GetAxisRaw(yawAxis) * aimRate * dt + 180, 360) - 180;
        aimElevation = engine::Clamp(aimElevation + touch::TouchControls::GetAxisRaw(pitchAxis) * aimRate * dt,
                                     minElevation, maxElevation);
        // Fires before the turret moves in this update, so the shell leaves along the muzzle's
        // present pose.
        if (touch::TouchControls::GetButtonDown(fireButton)) Fire();
    }
    // Clamped again because scripts can write aimElevation directly, also while player input is
    // off.
    aimElevation = engine::Clamp(aimElevation, minElevation, maxElevation);
    // Yaw takes the shorter way round, at most traverseSpeed * dt: 0.9 degrees for 45 degrees per
    // second and a 0.02 s frame.
    const float yaw = engine::MoveTowardsAngle(turretYaw_, aimYaw, traverseSpeed * dt);
    const float elevation = engine::MoveTowards(elevation_, aimElevation, elevationSpeed * dt);
    // Written only when they move: a collider on a part that is written counts as moved for the physics
    // (its body is rebuilt), so a resting turret must stay untouched.
    const bool first = !placed_;
    // The first update writes both parts even if the angles are still 0, so that parts authored
    // with another rotation agree with the tracked angles.
    placed_ = true;
    if (turret && (first || yaw != turretYaw_)) turret->SetLocalRotation(engine::Euler(0, yaw, 0));
    // Raising the gun is a negative turn about x (x turns the forward axis down).
    if (barrel && (first || elevation != elevation_)) barrel->SetLocalRotation(engine::Euler(-elevation, 0, 0));
    // Stored only after the comparisons above, which need the previous angles.
    turretYaw_ = yaw;
    elevation_ = elevation;
}

// Fire is wrapped in a lambda that drops its result. The shot count and the tracked turret state
// are not exposed.
void TankGunController::Reflect(engine::TypeBuilder<TankGunController>& t) {
    t.Field("turret", &TankGunController::turret)
        .Field("barrel", &TankGunController::barrel)
        .Field("muzzle", &TankGunController::muzzle)
        .Field("traverseSpeed", &TankGunController::traverseSpeed)
        .Field("elevationSpeed", &TankGunController::elevationSpeed)
        .Field("minElevation", &TankGunController::minElevation)
        .Field("maxElevation", &TankGunController::maxElevation)
        .Field("aimRate", &TankGunController::aimRate)
        .Field("yawAxis", &TankGunController::yawAxis)
        .Field("pitchAxis", &TankGunController::pitchAxis)
        .Field("fireButton", &TankGunController::fireButton)
        .Field("ammunition", &TankGunController::ammunition)
        .Field("currentAmmunition", &TankGunController::currentAmmunition)
        .Field("fireSound", &TankGunController::fireSound)
        .Field("shellPoolSize", &TankGunController::shellPoolSize)
        .Field("aimYaw", &TankGunController::aimYaw)
        .Field("aimElevation", &TankGunController::aimElevation)
        .Field("onFired", &TankGunController::onFired)
        .Action("Fire", [](TankGunController& g) { g.Fire(); })
        .Method("ChangeAmmunition", &TankGunController::ChangeAmmunition)
        .Setter<Vector3>("AimAt", [](TankGunController& g, Vector3 p) { g.AimAt(p); });
}

// A reused shell still carries spent and its old start time; without this reset it would ignore
// collisions or expire at once.
void TankShell::OnEnable() {
    spent = false;
    firedAt_ = engine::Time::GameTime();
}

void TankShell::Update() {
    if (engine::Time::GameTime() - firedAt_ >= lifeTime) engine::Release(gameObject);
}

void TankShell::OnCollisionEnter(const engine::Collision& collision) {
    // One shell can report several collisions before it is gone; only the first may burst and deal
    // damage.
    if (spent) return;
    spent = true;
    // Without contact points the burst appears at the shell's own position.
    const Vector3 at = collision.contacts.empty() ? transform.Position() : collision.contacts.front().point;
    // The bursts of all shells of a kind share one pool: a few show at once at most.
    if (explosion) engine::SharedPool(*explosion).Spawn(*explosion, kBursts, at, engine::QuaternionIdentity());
    // The standard damage message, up from what was hit; nobody need take it.
    if (collision.gameObject) collision.gameObject->SendMessageUpwards("ChangeHealth", engine::Value(-damage));
    engine::Release(gameObject);
}

void TankShell::Reflect(engine::TypeBuilder<TankShell>& t) {
    t.Field("damage", &TankShell::damage)
        .Field("lifeTime", &TankShell::lifeTime)
        .Field("explosion", &TankShell::explosion)
        .Field("spent", &TankShell::spent);
}

} // namespace kits::tank
