/*
 * Builds joint matrices for soldiers, vehicles and the gun in hand by comparing each object's
 * present state with what was remembered from the frame before. BeginFrame must run first, since
 * it sets the clock and time step that the other methods read. SoldierPose and ViewModel get their
 * memory through Remember, turn changed counters into event times, and shape each motion from the
 * time since its event. SinceShot reads those same times, while VehiclePose needs only the clock.
 */
#include "app/window/animation.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/weapons.h"

namespace frontend {

namespace {

glm::mat4 TurnX(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {1, 0, 0}); }
glm::mat4 TurnY(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {0, 1, 0}); }
glm::mat4 TurnZ(float degrees) { return glm::rotate(glm::mat4(1.0f), glm::radians(degrees), {0, 0, 1}); }

glm::mat4& At(Pose& p, Joint j) { return p.joints[static_cast<std::size_t>(j)]; }

// Eases in and out, holding at the ends for input outside 0..1: 0.25 gives 0.0625 * 2.5, about
// 0.156.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

} // namespace

void ModelAnimator::BeginFrame(double gameTime) {
    // Game time that jumps back gives a step of 0, and a long stall counts as at most a quarter
    // second, so phases don't leap.
    dt_ = std::clamp(gameTime - time_, 0.0, 0.25);
    time_ = gameTime;
    if (memory_.size() > 512)
        std::erase_if(memory_, [this](const auto& kv) { return time_ - kv.second.seen > 5; });
}

ModelAnimator::Memory& ModelAnimator::Remember(const engine::GameObject& g) {
    auto [it, fresh] = memory_.try_emplace(g.Id().index);
    Memory& m = it->second;
    // An object that is new, or unseen for over a second, starts afresh at its present position,
    // so ground covered meanwhile isn't read as speed. The test needs the old m.seen, so that is
    // updated afterwards.
    if (fresh || time_ - m.seen > 1) {
        m = Memory{};
        m.position = g.transform.Position();
    }
    m.seen = time_;
    return m;
}

// Knows only the shots that SoldierPose or ViewModel noticed; asking doesn't refresh the object's
// memory.
double ModelAnimator::SinceShot(const engine::GameObject& shooter) const {
    auto it = memory_.find(shooter.Id().index);
    return it == memory_.end() ? 1e9 : time_ - it->second.shotAt;
}

Pose ModelAnimator::SoldierPose(const engine::GameObject& g, SoldierAction* shown) {
    Memory& m = Remember(g);
    const engine::Vector3 p = g.transform.Position();
    if (dt_ > 0) {
        engine::Vector3 d = p - m.position;
        d.y = 0;
        const float speed = glm::length(d) / static_cast<float>(dt_);
        // Closes part of the gap to the measured speed, about 13% a frame at 60 frames a second,
        // so uneven movement doesn't flicker between walk and run.
        m.speed += (std::min(speed, 8.0f) - m.speed) * std::min(1.0f, static_cast<float>(dt_) * 8);
    }
    m.position = p;
    const auto* attack = g.TryGetComponent<kits::fps::NPCAttack>();
    const auto* damage = g.TryGetComponent<kits::fps::CharacterDamage>();
    const auto* ai = g.TryGetComponent<kits::fps::AI>();
    if (attack) {
        // A count of -1 means none was read yet: the first reading only sets the baseline, so
        // earlier shots cause no kick. Hit points below work the same way.
        if (m.shots >= 0 && attack->shotsFired > m.shots) m.shotAt = time_;
        m.shots = attack->shotsFired;
    }
    if (damage) {
        if (m.hitPoints >= 0 && damage->hitPoints < m.hitPoints) m.hitAt = time_;
        m.hitPoints = damage->hitPoints;
        // Set only once, so the fall plays through and then holds its last pose.
        if (damage->dead && m.deadAt < 0) m.deadAt = time_;
    }

    Pose pose;
    SoldierAction action = SoldierAction::Idle;
    const float t = static_cast<float>(time_);
    if (m.deadAt >= 0) {
        // Falls backwards about the heels, knees giving, arms flung.
        const float fall = Smooth(static_cast<float>(time_ - m.deadAt) / 0.7f);
        // At 0.35 s fall is 0.5: the body is tipped 43 degrees and shifted back 0.175.
        At(pose, Joint::Body) = glm::translate(glm::mat4(1.0f), {0, 0.12f * fall, -0.35f * fall}) * TurnX(-86 * fall);
        At(pose, Joint::LegL) = TurnX(-20 * fall);
        At(pose, Joint::LegR) = TurnX(10 * fall);
        At(pose, Joint::ArmL) = TurnX(-100 * fall) * TurnZ(-30 * fall);
        At(pose, Joint::ArmR) = TurnX(-80 * fall) * TurnZ(35 * fall);
        At(pose, Joint::Head) = TurnX(-25 * fall);
        action = SoldierAction::Dead;
    } else {
        const bool aiming = ai && static_cast<bool>(ai->Target());
        const float speed = m.speed;
        // Phase counts leg cycles and follows the speed, so a speed of 2 gives 3 cycles a second
        // and standing still stops the legs.
        m.phase += static_cast<float>(dt_) * speed * 1.5f;
        const float stride = speed > 3.2f ? 40.0f : speed > 0.3f ? 25.0f : 0.0f;
        const float swing = std::sin(m.phase * 2 * 3.14159265f) * stride;
        At(pose, Joint::LegL) = TurnX(swing);
        At(pose, Joint::LegR) = TurnX(-swing);
        // The body sinks twice per cycle, when the legs are furthest apart: by up to 0.0375
        // walking and 0.06 running.
        At(pose, Joint::Body) = glm::translate(glm::mat4(1.0f), {0, -std::fabs(std::sin(m.phase * 2 * 3.14159265f)) * stride * 0.0015f, 0});
        if (stride > 0) action = stride > 30 ? SoldierAction::Run : SoldierAction::Walk;
        // Low ready, or the rifle up at the shoulder with a target.
        const float ready = aiming ? 0.0f : 28.0f;
        // The id shifts the breathing so that soldiers side by side don't move in step.
        const float breathe = std::sin(t * 1.9f + static_cast<float>(g.Id().index)) * 1.5f;
        At(pose, Joint::Spine) = TurnX((speed > 3.2f ? 10.0f : 0.0f) + breathe * 0.5f);
        At(pose, Joint::ArmL) = TurnX(ready + breathe);
        At(pose, Joint::ArmR) = TurnX(ready + breathe);
        // Later cases overwrite earlier ones: aiming hides walking, firing hides aiming and a
        // flinch hides them all, though the legs keep moving.
        if (aiming) action = SoldierAction::Aim;
        const double sinceShot = time_ - m.shotAt;
        if (sinceShot < 0.12) {
            const float kick = static_cast<float>(1 - sinceShot / 0.12);
            // The kick fades evenly from 1 to 0, so 0.06 s after a shot it adds 4 degrees. It
            // multiplies the arm's matrix to keep the ready pose underneath.
            At(pose, Joint::ArmL) = TurnX(-8 * kick) * At(pose, Joint::ArmL);
            At(pose, Joint::ArmR) = glm::translate(glm::mat4(1.0f), {0, 0, -0.05f * kick}) * TurnX(-8 * kick) * At(pose, Joint::ArmR);
            action = SoldierAction::Fire;
        }
        const double sinceHit = time_ - m.hitAt;
        if (sinceHit < 0.35) {
            // Half a sine wave: the jolt starts at 0, peaks after 0.175 s and is back at 0 when
            // the branch ends.
            const float jolt = static_cast<float>(std::sin(sinceHit / 0.35 * 3.14159265));
            At(pose, Joint::Spine) = TurnX(-18 * jolt) * TurnZ(8 * jolt) * At(pose, Joint::Spine);
            At(pose, Joint::Head) = TurnX(-15 * jolt);
            action = SoldierAction::Flinch;
        }
    }
    if (shown) *shown = action;
    return pose;
}

Pose ModelAnimator::VehiclePose(const engine::GameObject&) {
    Pose pose;
    const float t = static_cast<float>(time_);
    At(pose, Joint::Rotor) = TurnY(t * 1480);     // degrees a second: a blur at sixty frames
    At(pose, Joint::TailRotor) = TurnX(t * 2400);
    return pose;
}

// Writes only the magazine joint of pose, and only while reloading. The memory belongs to the
// weapon's object, so each gun has its own sway, bob and shot times.
glm::mat4 ModelAnimator::ViewModel(const kits::fps::WeaponBehavior& weapon, const engine::Quaternion& cameraTurn,
                                   engine::Vector3 cameraPosition, Pose& pose) {
    Memory& m = Remember(weapon.gameObject);
    // A gap of more than 0.1 s in drawing restarts the rise. The first call always does, as
    // drawnLast begins far in the past.
    if (time_ - m.drawnLast > 0.1) m.drawnSince = time_;
    m.drawnLast = time_;
    if (m.shots >= 0 && weapon.shotsFired > m.shots) m.shotAt = time_;
    m.shots = weapon.shotsFired;
    if (weapon.reloading && !m.reloading) m.reloadAt = time_;
    m.reloading = weapon.reloading;

    // Sway: the gun lags the view's turn and settles back.
    const engine::Quaternion delta = glm::inverse(m.turn) * cameraTurn;
    m.turn = cameraTurn;
    const engine::Vector3 euler = glm::eulerAngles(delta);
    const float dt = static_cast<float>(dt_);
    // Angles are in radians, so a turn of 0.02 pushes by 0.012. The limit also tames the first
    // call, where the remembered turn is still the identity.
    engine::Vector2 push{std::clamp(-euler.y * 0.6f, -0.03f, 0.03f), std::clamp(euler.x * 0.6f, -0.03f, 0.03f)};
    m.sway += push;
    m.sway -= m.sway * std::min(1.0f, dt * 6);
    // Bob with the steps.
    engine::Vector3 d = cameraPosition - m.position;
    d.y = 0;
    if (dt > 0) m.speed += (std::min(glm::length(d) / dt, 8.0f) - m.speed) * std::min(1.0f, dt * 8);
    m.position = cameraPosition;
    m.phase += dt * m.speed * 1.4f;
    const float bob = std::min(m.speed, 6.0f) * 0.004f;
    const float w = m.phase * 2 * 3.14159265f;

    const float sinceShot = static_cast<float>(time_ - m.shotAt);
    // Recoil falls to about 37% after 0.04 s and is cut to 0 at 0.15 s, when some 2% is left.
    const float kick = sinceShot < 0.15f ? std::exp(-sinceShot / 0.04f) : 0.0f;
    float dip = 0;
    if (weapon.reloading) {
        const float u = static_cast<float>(time_ - m.reloadAt) / std::max(weapon.reloadTime, 0.1f);
        dip = std::sin(std::clamp(u, 0.0f, 1.0f) * 3.14159265f);
        // The magazine is away from u = 0.15 to 0.75 and lowest at 0.45; in a 2 s reload that is
        // from 0.3 s to 1.5 s, lowest at 0.9 s.
        const float magOut = std::sin(std::clamp((u - 0.15f) / 0.6f, 0.0f, 1.0f) * 3.14159265f);
        At(pose, Joint::Magazine) = glm::translate(glm::mat4(1.0f), {0, -0.25f * magOut, -0.05f * magOut});
    }
    // A gun coming into the hands (a level's start, a switch) rises from below the view.
    const float up = std::clamp(static_cast<float>(time_ - m.drawnSince) / 0.3f, 0.0f, 1.0f);
    // Squared so the rise starts fast and settles gently: after 0.15 s raise is 0.25, leaving the
    // gun 0.075 low.
    const float raise = (1 - up) * (1 - up);
    glm::mat4 place = glm::translate(glm::mat4(1.0f), {0.13f + m.sway.x + std::cos(w) * bob,
                                                       -0.13f + m.sway.y - std::fabs(std::sin(w)) * bob - 0.08f * dip - 0.3f * raise,
                                                       0.34f - 0.04f * kick});
    place *= TurnX(-6 * kick + 25 * dip + 35 * raise) * TurnZ(-30 * dip) * TurnY(-4.0f);
    // Multiplied last, so it applies to the model first and leaves the offsets above unscaled.
    place = glm::scale(place, {0.55f, 0.55f, 0.55f});
    return place;
}

} // namespace frontend
