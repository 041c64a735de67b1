/*
 * Turns the kits' running totals into moments the player should be told about, by comparing each
 * frame's shot counts, hit points and death flags with those kept from the frame before. Update
 * reads the gun first, then the NPCs, then the player, because a hit needs the latest shot time
 * and the damage arrow needs the latest attacker. Events are stored as game times, and the ages in
 * the state are worked out from them at the end.
 */
#include "app/window/combat_feedback.h"

#include <algorithm>
#include <cmath>

#include "app/window/scene_view.h"
#include "platform/engine/core/engine.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/player.h"
#include "platform/kits/fps/weapons.h"

namespace frontend {

namespace {
// A hit or kill counts as the player's when the player fired this recently (NPCs hurt each other too).
constexpr double kShotWindow = 0.35;
} // namespace

// Moves lines from the end backwards so none is overwritten before it is copied; the oldest drops
// out. killTimes_ shares the feed's indexes, so both must shift together.
void CombatFeedback::AddKill(std::string line) {
    for (std::size_t i = state_.feed.size() - 1; i > 0; --i) {
        state_.feed[i].line = std::move(state_.feed[i - 1].line);
        killTimes_[i] = killTimes_[i - 1];
    }
    state_.feed[0].line = std::move(line);
    killTimes_[0] = time_;
}

void CombatFeedback::Update(double gameTime) {
    const double dt = std::clamp(gameTime - time_, 0.0, 0.25);
    time_ = gameTime;
    engine::Engine& engine = engine::Engine::Current();
    kits::fps::FPSPlayer* player = engine.FindObjectOfType<kits::fps::FPSPlayer>();
    const engine::Camera* camera = ActiveCamera();
    state_.inPlay = player && camera && player->gameObject.ActiveInHierarchy();
    state_.ownView = false;
    if (state_.inPlay)
        for (const engine::Transform* t = &camera->transform; t && !state_.ownView; t = t->Parent())
            state_.ownView = &t->gameObject == &player->gameObject;

    kits::fps::WeaponBehavior* weapon = nullptr;
    if (state_.inPlay)
        if (kits::fps::PlayerWeapons* set = player->playerWeapons.Get()) weapon = set->CurrentWeapon();
    if (weapon) {
        // Each gun has its own count, so a switch takes the new gun's count as the baseline;
        // otherwise going from 5 to 30 would look like a shot.
        if (weapon != lastWeapon_) lastShots_ = weapon->shotsFired;
        lastWeapon_ = weapon;
        if (weapon->shotsFired > lastShots_) {
            shotAt_ = time_;
            // Each shot adds 0.35 up to a limit of 1, and the decay below removes 2.5 a second, so
            // a single shot's bloom is gone in 0.14 s.
            bloom_ = std::min(bloom_ + 0.35f, 1.0f);
        }
        lastShots_ = weapon->shotsFired;
        state_.weaponName = weapon->gameObject.Name();
        state_.bulletsLeft = weapon->bulletsLeft;
        state_.ammo = weapon->ammo;
        state_.reloading = weapon->reloading;
    } else {
        state_.weaponName.clear();
    }
    bloom_ = std::max(0.0f, bloom_ - static_cast<float>(dt) * 2.5f);

    // NPCs: hit points lost and deaths right after the player's shots; shots at the player.
    const bool playerFired = time_ - shotAt_ < kShotWindow;
    engine.ForEachObject(
        [&](engine::GameObject& g) {
            auto* damage = g.TryGetComponent<kits::fps::CharacterDamage>();
            if (!damage) return;
            auto [it, fresh] = npcs_.try_emplace(g.Id().index);
            Npc& n = it->second;
            // An NPC met for the first time is only recorded, so one already hurt or dead gives no
            // marker.
            if (!fresh && n.hitPoints >= 0) {
                if (damage->hitPoints < n.hitPoints && playerFired) hitAt_ = time_;
                if (damage->dead && !n.dead && playerFired) {
                    killAt_ = time_;
                    AddKill("YOU  [" + state_.weaponName + "]  " + g.Name());
                }
            }
            n.hitPoints = damage->hitPoints;
            n.dead = damage->dead;
            if (auto* attack = g.TryGetComponent<kits::fps::NPCAttack>()) {
                auto* ai = g.TryGetComponent<kits::fps::AI>();
                // A rise in the NPC's shot count while it targets the player marks it as the
                // likely source of damage; a later shooter replaces it.
                if (n.shots >= 0 && attack->shotsFired > n.shots && ai && ai->Target().player.Get() == player) {
                    attacker_ = g.transform.Position();
                    attackerAt_ = time_;
                }
                n.shots = attack->shotsFired;
            }
        },
        false);

    if (state_.inPlay) {
        const float health = player->hitPoints;
        // The first reading only sets the baseline, and regained health passes without an event.
        if (lastHealth_ >= 0 && health < lastHealth_) {
            damageAt_ = time_;
            state_.damageAmount = lastHealth_ - health;
            // Known only if an NPC fired at the player within the last half second; otherwise
            // damageAngle keeps its earlier value, so check this flag first.
            state_.damageKnown = time_ - attackerAt_ < 0.5;
            if (state_.damageKnown) {
                // The attacker's bearing against the view, on the ground plane.
                const engine::Vector3 to = attacker_ - camera->transform.Position();
                const engine::Vector3 f = camera->transform.Forward();
                const float bearing = std::atan2(to.x, to.z) - std::atan2(f.x, f.z);
                // Wraps the difference to -180..180: an attacker at 170 with the view at -170
                // gives 340, which becomes -20, a short way to the left.
                state_.damageAngle = std::remainder(bearing * engine::Rad2Deg, 360.0f);
            }
        }
        lastHealth_ = health;
        state_.health = player->maximumHitPoints > 0 ? std::clamp(health / player->maximumHitPoints, 0.0f, 1.0f) : 0.0f;
        // The crosshair opens with the gun's cone, each shot's bloom and the player's pace.
        const engine::Vector3 p = player->transform.Position();
        engine::Vector3 moved = p - lastPosition_;
        moved.y = 0;
        lastPosition_ = p;
        const float pace = dt > 0 ? std::min(glm::length(moved) / static_cast<float>(dt), 8.0f) : 0.0f;
        const float cone = weapon ? weapon->spread : 0.02f;
        // Standing still with no gun gives 0.012 + 0.02 * 0.6 = 0.024; full bloom adds 0.03 and
        // top pace 0.032.
        state_.spread = 0.012f + cone * 0.6f + bloom_ * 0.03f + pace * 0.004f;
    }
    // Runs out of play too, so markers and feed lines go on ageing.
    state_.sinceHit = time_ - hitAt_;
    state_.sinceKill = time_ - killAt_;
    state_.sinceDamage = time_ - damageAt_;
    for (std::size_t i = 0; i < state_.feed.size(); ++i)
        state_.feed[i].age = state_.feed[i].line.empty() ? 1e9 : time_ - killTimes_[i];
}

} // namespace frontend
