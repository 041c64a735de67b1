/*
 * Switches the player's weapons and resolves their hit-scan shots. PlayerWeapons runs one
 * selection routine at a time, which lowers the old weapon, activates the new one and sets its
 * silencer; while it runs, the switching flag makes FPSPlayer::HeldWeapon return nothing.
 * WeaponBehavior::Fire checks its state and rate, spends a round, raises its event, then casts a
 * ray and passes a hit to DealDamage. An empty magazine leads to Reload, whose delayed
 * FinishReload moves rounds over from the reserve.
 */
#include "platform/kits/fps/weapons.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/time.h"
#include "platform/kits/fps/damage.h"
#include "platform/kits/fps/hooks.h"
#include "platform/kits/fps/movement.h"
#include "platform/kits/fps/player.h"

namespace kits::fps {

// --- PlayerWeapons ---------------------------------------------------------------------------------

void PlayerWeapons::Awake() {
    if (!player) player = gameObject.GetComponentInParent<FPSPlayer>();
}

// With every weapon inactive first, the opening selection has nothing to lower and only spends the
// raising frames.
void PlayerWeapons::Start() {
    for (const auto& weapon : weaponOrder)
        if (weapon) weapon->gameObject.SetActive(false);
    // Read with 4 as default here, unlike the weapons' own silencer check (0).
    ChangeWeapon(FpsHooks::SelectedGun(4));
}

// Stopping the running selection first keeps two routines from activating different weapons. The
// new one then has to finish the switch, including the clearing of the switching flag.
void PlayerWeapons::ChangeWeapon(int weapon) {
    if (selection_.handle) StopCoroutine(selection_.handle);
    selection_.handle = {};
    selection_.handle = StartCoroutine(SelectWeapon(weapon));
}

engine::Routine PlayerWeapons::SelectWeapon(int weapon, bool isOffhandThrow, bool endOffhandThrow) {
    // Past the end or an empty slot ends the routine here with an error line.
    engine::Ref<WeaponBehavior> next = weaponOrder[weapon];
    if (!next) throw engine::ScriptError("weapon " + std::to_string(weapon) + " is not set");
    // Picking the weapon already in hand does nothing, but only once it is settled. During a
    // switch the routine carries on, because the selection it replaced can no longer clear the
    // switching flag.
    if (weapon == currentWeapon && !switching && next->gameObject.ActiveSelf()) co_return;
    const bool instant = isOffhandThrow || endOffhandThrow;
    switching = true;

    engine::Ref<WeaponBehavior> old = CurrentWeapon();
    // With switchFrames at 4, a normal change takes 4 frames down and 4 up. If the wanted weapon
    // is already the current one, halfway through a switch, the lowering is skipped.
    if (old && old != next && old->gameObject.ActiveSelf() && !instant)
        for (int i = 0; i < switchFrames; ++i)
            co_await engine::NextFrame{};

    // Everything else goes away, also a weapon half raised by a selection this one replaced.
    for (const auto& other : weaponOrder)
        if (other && other != next) other->gameObject.SetActive(false);
    // Changed only after the lowering frames, so CurrentWeapon still gives the old weapon until
    // then.
    currentWeapon = weapon;
    next->gameObject.SetActive(true);
    // The new weapon starts (its own sound rule) before the switch's rule decides for it.
    co_await engine::NextFrame{};
    next->UseSilencer(FpsHooks::HasSilencer(weapon));
    // Starts at 1 because the frame waited before the silencer choice already counts as the first
    // raising frame.
    if (!instant)
        for (int i = 1; i < switchFrames; ++i)
            co_await engine::NextFrame{};
    switching = false;
    selection_.handle = {};
}

void PlayerWeapons::SelectNext(int step) {
    const int n = weaponOrder.Length();
    if (n == 0 || step == 0) return;
    // With nothing selected, the start is chosen so that +1 tries slot 0 first and -1 tries the
    // last slot.
    const int from = currentWeapon < 0 ? (step > 0 ? -1 : 0) : currentWeapon;
    for (int i = 1; i <= n; ++i) {
        // The added n keeps the index positive, since % can give a negative result in C++: with 5
        // weapons, going back from 0 gives (-1 + 5) % 5 = 4.
        int candidate = ((from + step * i) % n + n) % n;
        // Empty slots are passed over, and the current weapon is left out, so a set with a single
        // weapon does not select it again.
        if (candidate != currentWeapon && weaponOrder.Items()[static_cast<std::size_t>(candidate)]) {
            ChangeWeapon(candidate);
            return;
        }
    }
}

WeaponBehavior* PlayerWeapons::CurrentWeapon() const {
    if (currentWeapon < 0 || currentWeapon >= weaponOrder.Length()) return nullptr;
    return weaponOrder.Items()[static_cast<std::size_t>(currentWeapon)].Get();
}

// SelectWeapon is registered through ChangeWeapon because the routine has to be started by the
// component, with any earlier selection stopped.
void PlayerWeapons::Reflect(engine::TypeBuilder<PlayerWeapons>& t) {
    t.Field("weaponOrder", &PlayerWeapons::weaponOrder)
        .Field("currentWeapon", &PlayerWeapons::currentWeapon)
        .Field("switchFrames", &PlayerWeapons::switchFrames)
        .Field("switching", &PlayerWeapons::switching)
        .Field("player", &PlayerWeapons::player)
        .Method("ChangeWeapon", &PlayerWeapons::ChangeWeapon)
        .Setter<int>("SelectWeapon", [](PlayerWeapons& w, int weapon) { w.ChangeWeapon(weapon); })
        .Method("SelectNext", &PlayerWeapons::SelectNext);
}

// --- WeaponBehavior --------------------------------------------------------------------------------

void WeaponBehavior::Awake() {
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    // May stay empty: the weapon then fires without the dead and restarting checks, and its shots
    // are not marked as the player's.
    player_ = gameObject.GetComponentInParent<FPSPlayer>();
    if (!shotOrigin)
        if (auto look = gameObject.GetComponentInParent<SmoothMouseLook>()) shotOrigin = &look->transform;
}

void WeaponBehavior::Start() {
    // Read with 0 as default here, unlike the weapon set's first selection (4).
    UseSilencer(FpsHooks::HasSilencer(FpsHooks::SelectedGun(0)));
}

FPSPlayer* WeaponBehavior::Player() const {
    return player_.Get();
}

void WeaponBehavior::UseSilencer(bool on) {
    silenced = on;
}

void WeaponBehavior::PlayClip(engine::AudioClip* clip) {
    if (!clip) return;
    // An inactive or missing source falls back to a one-off sound at the weapon's position, so the
    // clip is still heard.
    if (engine::AudioSource* source = audioSource.Get(); source && source->IsActiveAndEnabled())
        source->PlayOneShot(clip);
    else
        engine::AudioSource::PlayClipAtPoint(clip, transform.Position());
}

void WeaponBehavior::Fire() {
    // Auto-fire and scene events call in too; a stopped clock would still let one shot out.
    if (!IsActiveAndEnabled() || reloading || FPSPlayer::TimeStopped()) return;
    FPSPlayer* player = player_.Get();
    if (player && (player->dead || player->restarting)) return;
    const double now = engine::Time::GameTime();
    // The small tolerance keeps rounding from delaying a shot that is due on this very frame. The
    // far-past starting value of lastShot_ lets the first shot through at once.
    if (now - lastShot_ < fireRate - 1e-6) return;

    if (bulletsLeft <= 0) {
        // The empty click has its own timer, so a held trigger repeats it at the fire rate and not
        // every frame. Reload below is still tried on each call and does nothing when the reserve
        // is 0.
        if (now - lastDryFire_ >= fireRate - 1e-6) {
            lastDryFire_ = now;
            PlayClip(emptySound.Get());
        }
        Reload();
        return;
    }
    // Time and rounds are updated before the event and the ray, so listeners see the new counts
    // and, with a positive fireRate, cannot fire this weapon again from inside the event.
    lastShot_ = now;
    --bulletsLeft;
    ++shotsFired;
    PlayClip(CurrentFireSound());
    onShotFired.Invoke();

    const engine::Transform& from = shotOrigin ? *shotOrigin : transform;
    // A sideways offset of 0.02 on a forward vector of length 1 tilts the shot by about 1.1
    // degrees; zoomed, the limit falls to about 0.0067.
    const float s = player && player->zoomed ? spread / 3 : spread;
    // Drawn x, y, z in this order, so a seeded run repeats its shots.
    engine::Vector3 jitter{0, 0, 0};
    jitter.x = engine::Random::Range(-s, s);
    jitter.y = engine::Random::Range(-s, s);
    jitter.z = engine::Random::Range(-s, s);
    const engine::Vector3 direction = engine::Normalized(from.Forward() + jitter);
    // The hierarchy the ray has to ignore, so a shot starting inside the shooter does not hit
    // them: the player, or the weapon's topmost parent when no player holds it.
    const engine::Transform& self = player ? player->transform : transform.Root();
    ShotEffects* effects = FpsHooks::Effects();
    if (effects) effects->ShotFired(from.Position(), direction, player != nullptr);
    static thread_local detail::Scratch<engine::RaycastHit> hits;
    if (auto hit = detail::RaycastIgnoring(from.Position(), direction, range, bulletMask, self, hits)) {
        if (effects) effects->ShotHit(*hit, player != nullptr);
        engine::Rigidbody* body = hit->rigidbody;
        HitInfo info;
        info.damage = damage;
        info.attackDir = direction;
        info.attackerPos = from.Position();
        info.attacker = &transform;
        info.isPlayer = player != nullptr;
        info.hitBody = body;
        info.bodyForce = force;
        // Kept as a Ref and tested again after DealDamage, because the damage may destroy the
        // object that was hit.
        engine::Ref<engine::Rigidbody> pushed = body;
        DealDamage(*hit->collider, info);
        if (pushed && !pushed->isKinematic)
            pushed->AddForceAtPosition(direction * force, hit->point, engine::ForceMode::Impulse);
    }
    // Reloads straight after the last round, without waiting for another trigger pull.
    if (bulletsLeft == 0) Reload();
}

void WeaponBehavior::Reload() {
    // Only a reserve of exactly 0 refuses; a negative one means endless rounds and passes.
    if (reloading || bulletsLeft >= bulletsPerClip || ammo == 0) return;
    reloading = true;
    PlayClip(reloadSound.Get());
    // The delayed call goes by name, so this string has to match the method's entry in Reflect.
    Invoke("FinishReload", reloadTime);
}

void WeaponBehavior::FinishReload() {
    // The method can also be called by name from outside; without a reload in progress it must not
    // hand out rounds.
    if (!reloading) return;
    const int need = bulletsPerClip - bulletsLeft;
    // With a magazine of 30 holding 5 and a reserve of 10, need is 25 and take is 10, which leaves
    // 15 loaded and 0 in reserve. With a reserve of -1 all 25 are loaded and it stays -1.
    const int take = ammo < 0 ? need : std::min(need, ammo);
    bulletsLeft += take;
    if (ammo > 0) ammo -= take;
    reloading = false;
}

void WeaponBehavior::Reflect(engine::TypeBuilder<WeaponBehavior>& t) {
    t.Field("damage", &WeaponBehavior::damage)
        .Field("range", &WeaponBehavior::range)
        .Field("bulletMask", &WeaponBehavior::bulletMask)
        .Field("fireRate", &WeaponBehavior::fireRate)
        .Field("semiAuto", &WeaponBehavior::semiAuto)
        .Field("bulletsPerClip", &WeaponBehavior::bulletsPerClip)
        .Field("bulletsLeft", &WeaponBehavior::bulletsLeft)
        .Field("ammo", &WeaponBehavior::ammo)
        .Field("reloadTime", &WeaponBehavior::reloadTime)
        .Field("reloading", &WeaponBehavior::reloading)
        .Field("spread", &WeaponBehavior::spread)
        .Field("force", &WeaponBehavior::force)
        .Field("shotOrigin", &WeaponBehavior::shotOrigin)
        .Field("fireSound", &WeaponBehavior::fireSound)
        .Field("silencedFireSound", &WeaponBehavior::silencedFireSound)
        .Field("reloadSound", &WeaponBehavior::reloadSound)
        .Field("emptySound", &WeaponBehavior::emptySound)
        .Field("silenced", &WeaponBehavior::silenced)
        .Field("audioSource", &WeaponBehavior::audioSource)
        .Field("onShotFired", &WeaponBehavior::onShotFired)
        .Field("shotsFired", &WeaponBehavior::shotsFired)
        .Method("Fire", &WeaponBehavior::Fire)
        .Method("Reload", &WeaponBehavior::Reload)
        .Method("FinishReload", &WeaponBehavior::FinishReload)
        .Method("UseSilencer", &WeaponBehavior::UseSilencer);
}

} // namespace kits::fps
