/*
 * Turns one frame's input record into weapon calls and keeps the player's life state and slow
 * motion. Update passes fire, reload and selection to PlayerWeapons and the weapon in hand. Damage
 * and healing change hit points until death, after which both are ignored until Revive. Bullet
 * time is a single routine that owns the global time scale while it runs; a scale of 0 set
 * elsewhere counts as a pause and blocks both input and new slow motion.
 */
#include "platform/kits/fps/player.h"

#include <algorithm>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/time.h"
#include "platform/kits/fps/weapons.h"

namespace kits::fps {

// One shared static record, so the returned reference stays valid and callers need no null check.
const PlayerInput& IdleInput() {
    static const PlayerInput idle;
    return idle;
}

void FPSPlayer::Awake() {
    if (!playerWeapons) playerWeapons = gameObject.GetComponentInChildren<PlayerWeapons>(true);
}

const PlayerInput& FPSPlayer::Input() const {
    return input ? *input : IdleInput();
}

// Returning nullptr during a switch is what keeps Update from firing or reloading a weapon that is
// still going down or coming up.
WeaponBehavior* FPSPlayer::HeldWeapon() const {
    PlayerWeapons* weapons = playerWeapons.Get();
    if (!weapons || weapons->switching) return nullptr;
    WeaponBehavior* weapon = weapons->CurrentWeapon();
    return weapon && weapon->IsActiveAndEnabled() ? weapon : nullptr;
}

bool FPSPlayer::TimeStopped() {
    return engine::Time::TimeScale() == 0;
}

void FPSPlayer::Update() {
    // A stopped clock is the game's pause or end panel: the player acts again once it gives the time back.
    if (dead || restarting || TimeStopped()) return;
    const PlayerInput& in = Input();
    // Comes before the weapons check, so bullet time also works for a player without weapons.
    if (in.bulletTimePress) StartBulletTime(bulletTimeDuration);

    PlayerWeapons* weapons = playerWeapons.Get();
    if (!weapons) return;
    if (WeaponBehavior* weapon = HeldWeapon()) {
        // Reload wins when both buttons arrive in the same frame.
        if (in.reloadPress)
            weapon->Reload();
        else if (weapon->semiAuto ? in.firePress : in.fireHold)
            weapon->Fire();
    }

    // Number keys pick a weapon by its number; the wheel and next/previous step through the set.
    const bool picks[] = {in.selectWeap0Press, in.selectWeap1Press, in.selectWeap2Press, in.selectWeap3Press,
                          in.selectWeap4Press, in.selectWeap5Press, in.selectWeap6Press, in.selectWeap7Press,
                          in.selectWeap8Press, in.selectWeap9Press};
    // The lowest pressed number with a filled slot wins and skips the wheel for this frame; a
    // press on an empty slot falls through to the later checks.
    for (int number = 0; number < 10; ++number) {
        if (picks[number] && number < weapons->weaponOrder.Length() && weapons->weaponOrder[number]) {
            weapons->ChangeWeapon(number);
            return;
        }
    }
    if (in.selectNextPress || in.mouseWheel > 0)
        weapons->SelectNext(1);
    else if (in.selectPrevPress || in.mouseWheel < 0)
        weapons->SelectNext(-1);
}

void FPSPlayer::ApplyDamage(float damage) {
    // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
    if (dead || !(damage > 0)) return;
    hitPoints -= damage;
    // Death comes below 1, not at 0: 100 less 99.5 leaves 0.5, which kills and stays as the final
    // value.
    if (hitPoints >= 1) return;
    hitPoints = std::max(hitPoints, 0.0f);
    dead = true;
    zoomed = false;
    // Raised last, so listeners already see the dead state and further damage from them is
    // ignored.
    onDeath.Invoke();
}

void FPSPlayer::HealPlayer(float amount) {
    if (dead || !(amount > 0)) return;
    hitPoints = std::min(hitPoints + amount, maximumHitPoints);
}

void FPSPlayer::Revive() {
    dead = false;
    hitPoints = maximumHitPoints;
}

void FPSPlayer::ActivateBulletTime(float duration) {
    // Checked here as well as in StartBulletTime, so that onSlowMotionKill is not raised for an
    // effect that never starts.
    if (TimeStopped()) return;
    StartBulletTime(duration);
    onSlowMotionKill.Invoke();
}

// A replaced routine never reaches its own reset, so the new one takes over the scale. A 3 second
// run replaced after 2 seconds by one of 0.9 ends at 2.9.
void FPSPlayer::StartBulletTime(float duration) {
    // Setting a scale here would lift the game's pause.
    if (TimeStopped()) return;
    // A new bullet time replaces a running one, so the latest decides when normal speed returns.
    if (bulletTime_.handle) StopCoroutine(bulletTime_.handle);
    bulletTime_.handle = {};
    bulletTime_.handle = StartCoroutine(BulletTime(duration));
}

engine::Routine FPSPlayer::BulletTime(float duration) {
    // Copied so that a change to bulletTimeScale during the wait cannot spoil the comparison that
    // decides whether to restore normal speed.
    const float scale = bulletTimeScale;
    engine::Time::SetTimeScale(scale);
    co_await engine::WaitForSeconds{duration};
    // A pause or the complete panel set its own scale meanwhile: leave that one alone.
    if (engine::Time::TimeScale() == scale) engine::Time::SetTimeScale(1);
    bulletTime_.handle = {};
}

void FPSPlayer::Reflect(engine::TypeBuilder<FPSPlayer>& t) {
    t.Field("hitPoints", &FPSPlayer::hitPoints)
        .Field("maximumHitPoints", &FPSPlayer::maximumHitPoints)
        .Field("zoomed", &FPSPlayer::zoomed)
        .Field("dead", &FPSPlayer::dead)
        .Field("crosshairImage", &FPSPlayer::crosshairImage)
        .Field("playerWeapons", &FPSPlayer::playerWeapons)
        .Field("bulletTimeScale", &FPSPlayer::bulletTimeScale)
        .Field("bulletTimeDuration", &FPSPlayer::bulletTimeDuration)
        .Field("onDeath", &FPSPlayer::onDeath)
        .Field("onSlowMotionKill", &FPSPlayer::onSlowMotionKill)
        .Method("ApplyDamage", &FPSPlayer::ApplyDamage)
        .Method("HealPlayer", &FPSPlayer::HealPlayer)
        .Method("ActivateBulletTime", &FPSPlayer::ActivateBulletTime)
        .Method("Revive", &FPSPlayer::Revive);
}

} // namespace kits::fps
