/*
 * Turns changes in the game's state into short-lived quads. Once a frame Watch() moves and expires
 * the sparks, then compares shot counts, shot times and detonation flags with the values it
 * remembered, and calls Tracer(), Impact(), CannonShot() and Explosion() for what is new. Those
 * fill two rings, sparks that fade and bullet holes that stay until overwritten, and Quads()
 * copies both out. New sparks are stamped with time_, so Watch() sets the clock first.
 * ObjectiveMarker() keeps no state and appends its beam and diamond to a list.
 */
#include "app/window/effects.h"

#include <algorithm>
#include <cmath>

#include "app/window/scene_view.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/physics/physics.h"
#include "platform/kits/fps/explosive.h"
#include "platform/kits/fps/npc.h"
#include "platform/kits/fps/weapons.h"
#include "platform/kits/tank/tank_gun.h"
#include "game/combat/tank_ai.h"

namespace frontend {

using engine::Color;
using engine::Vector3;

namespace {

// Where a shot from the view lands: the first hit that is not the shooter's own body.
bool LandingPoint(Vector3 from, Vector3 direction, const engine::GameObject* shooter, engine::RaycastHit& out) {
    static thread_local std::vector<engine::RaycastHit> hits;
    const int n = engine::Physics::RaycastNonAlloc(from, direction, hits, 300, engine::Physics::DefaultRaycastLayers,
                                                   engine::QueryTriggerInteraction::Ignore);
    for (int i = 0; i < n; ++i) {
        const engine::GameObject& hit = hits[i].collider->gameObject;
        bool own = false;
        // Climbs from the collider to its root, so a hit on any child of the shooter counts as the
        // shooter's own. Without a shooter nothing is excluded.
        for (const engine::Transform* t = &hit.transform; t && shooter; t = t->Parent())
            own = own || &t->gameObject == shooter;
        if (own || hits[i].distance < 0.05f) continue;
        out = hits[i];
        return true;
    }
    return false;
}

// Searches the whole parent chain, since the tag or damage component may sit on an ancestor of the
// collider that was hit.
bool IsFlesh(const engine::GameObject& g) {
    for (const engine::Transform* t = &g.transform; t; t = t->Parent())
        if (t->gameObject.CompareTag("Flesh") || t->gameObject.CompareTag("Enemy") ||
            t->gameObject.TryGetComponent<kits::fps::CharacterDamage>())
            return true;
    return false;
}

// Watch() passes the weapon's topmost ancestor as the shooter, so everything under the same root
// is left out of the ray's hits.
const engine::GameObject* RootOf(const engine::Transform& t) {
    const engine::Transform* r = &t;
    while (r->Parent()) r = r->Parent();
    return &r->gameObject;
}

} // namespace

// Writes over the oldest slot whether or not it has expired: with 256 slots, the 257th spark
// replaces the first.
void Effects::Add(const Spark& s) {
    sparks_[nextSpark_] = s;
    nextSpark_ = (nextSpark_ + 1) % sparks_.size();
}

void Effects::Tracer(Vector3 from, Vector3 to) {
    const Vector3 along = to - from;
    const float length = glm::length(along);
    if (length < 0.5f) return;
    Spark s;
    // The shader draws from center - axis to center + axis, so the axis is half the path: a tracer
    // 10 long gets its centre at 5 and an axis of length 5.
    s.quad = {from + along * 0.5f, along * 0.5f, 0.025f, {1.0f, 0.85f, 0.45f, 0.9f}, QuadShape::Streak};
    s.born = time_;
    s.life = 0.07f;
    Add(s);
}

void Effects::Impact(Vector3 at, Vector3 normal, bool flesh) {
    Spark puff;
    puff.quad = {at + normal * 0.05f, {0, 0, 0}, 0.12f, flesh ? Color{0.55f, 0.05f, 0.04f, 0.9f} : Color{0.6f, 0.55f, 0.45f, 0.7f}, QuadShape::Smoke};
    puff.velocity = normal * 0.6f + Vector3{0, 0.3f, 0};
    puff.born = time_;
    puff.life = flesh ? 0.3f : 0.6f;
    puff.grow = 0.6f;
    Add(puff);
    if (!flesh) {
        Spark spark;
        spark.quad = {at + normal * 0.03f, {0, 0, 0}, 0.08f, {1.0f, 0.8f, 0.4f, 1}, QuadShape::Flash};
        spark.born = time_;
        spark.life = 0.05f;
        Add(spark);
        holes_[nextHole_] = {at, normal, 0.045f, {0.08f, 0.07f, 0.06f, 0.95f}, QuadShape::Hole};
        nextHole_ = (nextHole_ + 1) % holes_.size();
        // Counts up to 96 and stays there, while nextHole_ wraps to 0 so that the oldest hole is
        // replaced.
        holeCount_ = std::min(holeCount_ + 1, holes_.size());
    }
}

void Effects::Explosion(Vector3 at) {
    Spark fire;
    fire.quad = {at + Vector3{0, 0.8f, 0}, {0, 0, 0}, 1.2f, {1.0f, 0.6f, 0.2f, 1}, QuadShape::Flash};
    fire.born = time_;
    fire.life = 0.35f;
    fire.grow = 6;
    Add(fire);
    for (int k = 0; k < 8; ++k) {
        // 0.785 is about an eighth of a turn in radians, so the eight puffs form a ring; k % 3
        // makes them rise at 1.6, 1.8 or 2.0.
        const float a = static_cast<float>(k) * 0.785f;
        Spark smoke;
        smoke.quad = {at + Vector3{std::cos(a) * 0.6f, 0.6f, std::sin(a) * 0.6f}, {0, 0, 0}, 0.9f, {0.25f, 0.23f, 0.22f, 0.8f}, QuadShape::Smoke};
        smoke.velocity = {std::cos(a) * 1.2f, 1.6f + 0.2f * static_cast<float>(k % 3), std::sin(a) * 1.2f};
        smoke.born = time_;
        smoke.life = 2.5f;
        smoke.grow = 1.2f;
        Add(smoke);
    }
}

void Effects::CannonShot(Vector3 muzzle, Vector3 forward) {
    Spark flash;
    flash.quad = {muzzle + forward * 0.6f, {0, 0, 0}, 1.1f, {1.0f, 0.7f, 0.3f, 1}, QuadShape::Flash};
    flash.born = time_;
    flash.life = 0.09f;
    flash.grow = 4;
    Add(flash);
    for (int k = 0; k < 4; ++k) {
        Spark smoke;
        smoke.quad = {muzzle + forward * (0.5f + 0.7f * static_cast<float>(k)), {0, 0, 0}, 0.5f,
                      {0.62f, 0.6f, 0.56f, 0.55f}, QuadShape::Smoke};
        smoke.velocity = forward * (3.0f - 0.6f * static_cast<float>(k)) + Vector3{0, 0.4f, 0};
        smoke.born = time_;
        smoke.life = 1.6f;
        smoke.grow = 1.1f;
        Add(smoke);
    }
}

void Effects::Watch(double gameTime, const engine::Camera* camera, const ModelFrame& frame) {
    // Sparks move by at most 0.25 s per call, and not at all when the clock stands still or goes
    // back. Expiry below uses the full clock, so a long hitch still ends them on time.
    dt_ = std::clamp(gameTime - time_, 0.0, 0.25);
    time_ = gameTime;
    for (Spark& s : sparks_)
        if (s.life > 0) {
            if (time_ - s.born > s.life) s.life = 0;
            s.quad.center += s.velocity * static_cast<float>(dt_);
            s.quad.size += s.grow * static_cast<float>(dt_);
        }

    // The gun in hand: one tracer and impact per new shot, along the view.
    if (const kits::fps::WeaponBehavior* w = frame.weapon; w && camera) {
        // A different weapon brings its own count, so it is taken over before comparing; otherwise
        // switching to a gun that had already fired could show a shot.
        if (w != lastWeapon_) lastShots_ = w->shotsFired;
        lastWeapon_ = w;
        if (w->shotsFired > lastShots_) {
            const Vector3 eye = camera->transform.Position(), forward = camera->transform.Forward();
            engine::RaycastHit hit;
            // The ray runs from the eye along the view, but the tracer starts at an offset to the
            // right and below; both end at the same point. A miss ends 120 ahead.
            const bool landed = LandingPoint(eye, forward, RootOf(w->transform), hit);
            const Vector3 end = landed ? hit.point : eye + forward * 120.0f;
            const Vector3 muzzle = eye + camera->transform.Right() * 0.17f - camera->transform.Up() * 0.1f + forward * 0.9f;
            Tracer(muzzle, end);
            if (landed) Impact(hit.point, hit.normal, IsFlesh(hit.collider->gameObject));
        }
        lastShots_ = w->shotsFired;
    }
    // NPC shots: a tracer from the rifle towards the target; explosions: fire and smoke once.
    engine::Engine::Current().ForEachObject(
        [this](engine::GameObject& g) {
            if (auto* attack = g.TryGetComponent<kits::fps::NPCAttack>()) {
                // The first sight of an object only records its count, so shots fired before then
                // draw nothing. The tanks below work the same way.
                auto [it, fresh] = npcShots_.try_emplace(g.Id().index, attack->shotsFired);
                if (!fresh && attack->shotsFired > it->second) {
                    const auto* ai = g.TryGetComponent<kits::fps::AI>();
                    const Vector3 from = g.transform.Position() + g.transform.Forward() * 0.9f + Vector3{0, 0.2f, 0};
                    if (ai && ai->Target()) Tracer(from, ai->Target().AimPoint() + Vector3{0, -0.3f, 0});
                }
                it->second = attack->shotsFired;
            }
            if (auto* gun = g.TryGetComponent<kits::tank::TankGunController>()) {
                auto [it, fresh] = tankShots_.try_emplace(g.Id().index, gun->shotsFired);
                // Without a muzzle no blast is drawn, yet the count is still taken over, so the
                // shot does not show up late.
                if (const engine::Transform* m = gun->muzzle.Get(); !fresh && gun->shotsFired > it->second && m)
                    CannonShot(m->Position(), m->Forward());
                it->second = gun->shotsFired;
            }
            if (auto* ai = g.TryGetComponent<TankAI>()) {
                auto [it, fresh] = tankShots_.try_emplace(g.Id().index, ai->shotTime);
                if (const engine::Transform* m = ai->barrelOut.Get(); !fresh && ai->shotTime != it->second && m)
                    CannonShot(m->Position(), m->Forward());
                it->second = ai->shotTime;
                // A wreck blows up once, then burns and smokes.
                double& next = wreckSmoke_.try_emplace(g.Id().index, -1.0).first->second;
                const bool wreck = !ai->IsAlive && ai->Health <= 0;
                const Vector3 at = g.transform.Position();
                // The -1 marker relies on a game clock that is not negative. Setting next to the
                // present time lets the block below emit the first smoke in the same frame.
                if (wreck && next < 0) {
                    Explosion(at);
                    next = time_;
                }
                if (!wreck) next = -1;
                if (wreck && time_ >= next) {
                    next = time_ + 0.2;
                    Spark smoke;
                    smoke.quad = {at + Vector3{0, 1.2f, 0}, {0, 0, 0}, 0.7f, {0.16f, 0.15f, 0.14f, 0.7f}, QuadShape::Smoke};
                    smoke.velocity = {0.5f, 2.2f, 0.2f};
                    smoke.born = time_;
                    smoke.life = 3.5f;
                    smoke.grow = 0.9f;
                    Add(smoke);
                    Spark fire;
                    fire.quad = {at + Vector3{0, 0.9f, 0}, {0, 0, 0}, 0.9f, {1.0f, 0.5f, 0.15f, 0.8f}, QuadShape::Glow};
                    fire.velocity = {0, 1.0f, 0};
                    fire.born = time_;
                    fire.life = 0.4f;
                    Add(fire);
                }
            }
            if (auto* bomb = g.TryGetComponent<kits::fps::ExplosiveObject>()) {
                // A new entry starts as false, so unlike the shots, an object already detonated
                // when first seen does explode. Copying the flag back re-arms an object whose flag
                // is cleared.
                bool& done = exploded_[g.Id().index];
                if (bomb->detonated && !done) Explosion(g.transform.Position());
                done = bomb->detonated;
            }
        },
        false);
}

// Clears out first, so quads from other sources have to be appended after this call.
void Effects::Quads(std::vector<Quad>& out) const {
    out.clear();
    for (std::size_t i = 0; i < holeCount_; ++i)
        out.push_back(holes_[i]);
    for (const Spark& s : sparks_) {
        if (s.life <= 0) continue;
        Quad q = s.quad;
        const float age = static_cast<float>((time_ - s.born) / s.life);
        // Fades in a straight line: a quarter of the way through its life a spark has 75% of its
        // alpha.
        q.color.a *= std::clamp(1 - age, 0.0f, 1.0f);
        out.push_back(q);
    }
}

int Effects::Holes() const { return static_cast<int>(holeCount_); }

void ObjectiveMarker(const ModelFrame& frame, const engine::Camera& camera, float aspect, std::vector<Quad>& out) {
    if (!frame.objective || camera.orthographic) return;
    constexpr engine::Color kGold{1.0f, 0.78f, 0.22f, 1};
    const Vector3 up{0, 1, 0};
    const Vector3 at = frame.objective->Position();
    const Vector3 eye = camera.transform.Position();
    const float distance = glm::length(at - eye);
    // The beam: tall enough to show over roofs, brightest at its foot, wider far away to stay visible.
    constexpr float kBeam = 60;
    // The axis points down because the streak shader is brightest at its positive end, which puts
    // that end at the foot. At a distance of 100 the half-width is 0.35 + 0.4 = 0.75.
    out.push_back({at + up * (kBeam * 0.5f), up * (-kBeam * 0.5f), 0.35f + distance * 0.004f,
                   {kGold.r, kGold.g, kGold.b, 0.3f}, QuadShape::Streak});
    if (distance < 4) return;

    // Where it is on screen, in normalised device coordinates; behind the camera it keeps to the side
    // to turn to.
    const glm::vec4 clip = ProjectionMatrix(camera, aspect) * ViewMatrix(camera) * glm::vec4(at + up * 2.5f, 1);
    const glm::vec2 edge{0.92f, 0.86f};
    glm::vec2 ndc{clip.x, clip.y};
    // Dividing by a w that is negative or near zero would mirror the point or throw it far out, so
    // only left or right is kept, at mid height.
    if (clip.w <= 1e-4f) {
        ndc = {glm::dot(at - eye, camera.transform.Right()) >= 0 ? edge.x : -edge.x, 0};
    } else {
        ndc /= clip.w;
        // Scaling both axes by the worse overshoot keeps the direction from the screen's centre:
        // (1.84, 0.43) gives over = 2 and lands at (0.92, 0.215).
        const float over = std::max(std::fabs(ndc.x) / edge.x, std::fabs(ndc.y) / edge.y);
        if (over > 1) ndc /= over;
    }

    // A point on that line of sight just in front of the camera, sized to the screen.
    constexpr float kDepth = 1.5f;
    // Half the height in view at this depth: 60 degrees gives 1.5 * tan(30) = 0.87. Offsets and
    // size are fractions of it, so the diamond keeps its screen size at any distance.
    const float halfHeight = kDepth * std::tan(camera.fieldOfView * 0.5f * engine::Deg2Rad);
    const Vector3 right = camera.transform.Right(), camUp = camera.transform.Up();
    const Vector3 centre = eye + camera.transform.Forward() * kDepth + right * (ndc.x * halfHeight * aspect) +
                           camUp * (ndc.y * halfHeight);
    const float s = halfHeight * 0.045f;
    const Vector3 corners[4] = {centre + camUp * s, centre + right * s, centre - camUp * s, centre - right * s};
    for (int k = 0; k < 4; ++k) {
        const Vector3 a = corners[k], b = corners[(k + 1) % 4];
        // Half of b - a would just reach the corners; 0.55 makes neighbouring edges overlap a
        // little.
        out.push_back({(a + b) * 0.5f, (b - a) * 0.55f, s * 0.22f, kGold, QuadShape::Streak});
    }
    out.push_back({centre, {0, 0, 0}, s * 0.7f, {kGold.r, kGold.g, kGold.b, 0.8f}, QuadShape::Glow});
}

} // namespace frontend
