/*
 * Simulates particles in parallel arrays whose first count_ slots are alive. Play resets the
 * cycle, then each Simulate step emits what has come due, ages and moves every live particle, and
 * closes the gaps left by the dead. Timed bursts, the continuous stream and direct Emit calls all
 * end in Birth, which fills the next free slot or counts a drop. Once emission has stopped and the
 * last particle is gone, Finish applies the stop action, and finished_ keeps it from running again
 * until Play or Emit clears the flag.
 */
#include "platform/engine/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/time.h"

namespace engine {

namespace {

// Particles draw from the effects' stream: a muzzle flash more or less must never change a shot's spread
// or an enemy's hit roll.

/// A unit vector within `halfAngle` degrees of +z, spread evenly over the cap.
Vector3 InCone(float halfAngle) {
    // Equal steps in z cover equal areas of a sphere, so drawing z evenly spreads directions
    // evenly, where drawing the angle evenly would crowd the axis. A halfAngle of 60 gives z from
    // 0.5 to 1; 180 gives -1 to 1, the whole sphere.
    const float cosMax = std::cos(Clamp(halfAngle, 0.0f, 180.0f) * Deg2Rad);
    const float z = EffectRandom::Range(cosMax, 1.0f);
    const float phi = EffectRandom::Range(0.0f, 2 * 3.14159265f);
    // Rounding could push 1 - z * z just below zero, and the root would then be NaN.
    const float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

} // namespace

// Settings are listed by hand: a new one must be added here too, or copies keep its default value.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other)
    : Behaviour(other), maxParticles(other.maxParticles), duration(other.duration), looping(other.looping),
      playOnAwake(other.playOnAwake), startLifetime(other.startLifetime), lifetimeRandom(other.lifetimeRandom),
      startSpeed(other.startSpeed), speedRandom(other.speedRandom), startSize(other.startSize),
      endSize(other.endSize), startColor(other.startColor), endColor(other.endColor),
      gravityModifier(other.gravityModifier), drag(other.drag), rateOverTime(other.rateOverTime),
      bursts(other.bursts), direction(other.direction), coneAngle(other.coneAngle),
      shapeRadius(other.shapeRadius), worldSpace(other.worldSpace), stopAction(other.stopAction),
      material(other.material) {} // a copy starts with no particles and takes its own storage

void ParticleEmitter::Awake() {
    Reserve();
}

// Each enabling clears the old particles and starts a new cycle, not just the first one.
void ParticleEmitter::OnEnable() {
    if (playOnAwake) Restart();
}

void ParticleEmitter::Update() {
    Simulate(Time::DeltaTime());
}

void ParticleEmitter::Reserve() {
    // A non-empty age_ marks the storage as taken, so later changes to maxParticles have no
    // effect. At 0 or less nothing is taken, and each birth counts as dropped.
    if (!age_.empty() || maxParticles <= 0) return;
    const auto n = static_cast<std::size_t>(maxParticles);
    position_.resize(n);
    velocity_.resize(n);
    age_.resize(n);
    life_.resize(n);
}

void ParticleEmitter::Play() {
    Reserve();
    playing_ = true;
    // Lets the stop action run again at the end of this new run.
    finished_ = false;
    lastOrigin_ = transform.Position(); // a copy moved before it plays again leaves no trail from there
    cycleTime_ = 0;
    emitDebt_ = 0;
    // Bursts at time 0 belong to the first frame of the cycle, emitted at once so a one-frame flash shows.
    for (const ParticleBurst& b : bursts)
        if (b.time <= 0) Emit(b.count);
}

void ParticleEmitter::Stop() {
    playing_ = false;
}

void ParticleEmitter::Clear() {
    // Only the count changes; the storage stays for the next births.
    count_ = 0;
}

void ParticleEmitter::Restart() {
    Clear();
    Play();
}

void ParticleEmitter::Emit(int count) {
    Reserve();
    if (count <= 0) return;
    // In local space particles are stored relative to the emitter, and WorldPosition applies the
    // transform when asked.
    const Vector3 origin = worldSpace ? transform.Position() : Vector3{0, 0, 0};
    const Quaternion rotation = worldSpace ? transform.Rotation() : QuaternionIdentity();
    // Birth emits around +z, so this turns +z onto the local direction first and then applies the
    // emitter's rotation.
    const Quaternion axis = rotation * FromToRotation({0, 0, 1}, Normalized(direction));
    for (int i = 0; i < count; ++i)
        Birth(origin, axis);
    // A direct Emit on a finished emitter makes the stop action run again once these particles are
    // gone.
    finished_ = false;
}

void ParticleEmitter::Birth(Vector3 origin, Quaternion axis) {
    // When full, the new particle is given up and the live ones stay untouched.
    if (count_ >= Capacity()) {
        ++dropped_;
        return;
    }
    const auto i = static_cast<std::size_t>(count_++);
    ++emitted_;
    const Vector3 dir = axis * InCone(coneAngle);
    // The random part is a fraction: startSpeed 5 with speedRandom 0.2 gives 4 to 6.
    const float speed = startSpeed * (1 + EffectRandom::Range(-speedRandom, speedRandom));
    position_[i] = origin + (shapeRadius > 0 ? EffectRandom::InsideUnitSphere() * shapeRadius : Vector3{0, 0, 0});
    velocity_[i] = dir * speed;
    age_[i] = 0;
    // The floor of one millisecond keeps NormalizedAge from dividing by zero.
    life_[i] = std::max(1e-3f, startLifetime * (1 + EffectRandom::Range(-lifetimeRandom, lifetimeRandom)));
}

void ParticleEmitter::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Emission first, so a particle born this frame has moved by its first step.
    if (playing_) {
        // A burst fires when its time lies after before and no later than the new cycleTime_, so
        // neighbouring steps cannot both fire it. A step from 0.48 to 0.52 fires a burst at 0.5;
        // those at time 0 were already emitted by Play.
        const float before = cycleTime_;
        cycleTime_ += dt;
        for (const ParticleBurst& b : bursts)
            if (b.time > 0 && b.time > before && b.time <= cycleTime_) Emit(b.count);
        if (rateOverTime > 0) {
            // Fractions of a particle carry over between frames. At 30 per second and 0.016 s the
            // debt runs 0.48, 0.96, 1.44; the third frame emits one and keeps 0.44.
            emitDebt_ += rateOverTime * dt;
            const int n = static_cast<int>(emitDebt_);
            emitDebt_ -= static_cast<float>(n);
            if (worldSpace && n > 0) {
                // Spread along the way the emitter went this frame, so a fast one (a tracer) leaves an
                // even trail instead of a clump per frame.
                const Vector3 to = transform.Position();
                const Quaternion axis = transform.Rotation() * FromToRotation({0, 0, 1}, Normalized(direction));
                // k starts at 1, so the last birth lands on the current position and none on the
                // previous one: four births sit at 0.25, 0.5, 0.75 and 1 of the way.
                for (int k = 1; k <= n; ++k)
                    Birth(Lerp(lastOrigin_, to, static_cast<float>(k) / static_cast<float>(n)), axis);
                finished_ = false;
            } else {
                Emit(n);
            }
        }
        if (cycleTime_ >= duration) {
            if (looping) {
                // The overrun is kept so cycles do not drift: with duration 1, a time of 1.03
                // becomes 0.03, and bursts due by then fire now. The floor avoids a division by
                // zero.
                cycleTime_ = std::fmod(cycleTime_, std::max(duration, 1e-3f));
                for (const ParticleBurst& b : bursts)
                    if (b.time <= cycleTime_) Emit(b.count);
            } else {
                playing_ = false;
            }
        }
    }

    const Vector3 g = Vector3{0, -9.81f, 0} * (gravityModifier * dt);
    // This form stays above zero for any step length, so strong drag cannot reverse a particle.
    // Drag 2 over 0.1 s leaves about 0.83 of the speed.
    const float slow = drag > 0 ? 1.0f / (1.0f + drag * dt) : 1.0f;
    // These pointers are taken after emission because Emit may first have to reserve the storage.
    Vector3* p = position_.data();
    Vector3* v = velocity_.data();
    float* age = age_.data();
    float* life = life_.data();
    int n = count_;
    // i advances only past a survivor: the particle swapped into a dead one's slot still needs its
    // own step. If slot 1 of 5 dies, particle 4 moves there, n becomes 4 and slot 1 is handled
    // again.
    for (int i = 0; i < n;) {
        age[i] += dt;
        if (age[i] >= life[i]) {
            // Swap the last live particle in; order among particles carries no meaning.
            --n;
            p[i] = p[n];
            v[i] = v[n];
            age[i] = age[n];
            life[i] = life[n];
            continue;
        }
        v[i] = (v[i] + g) * slow;
        p[i] += v[i] * dt;
        ++i;
    }
    count_ = n;
    // Set after emission, which needs the previous position to spread its births.
    lastOrigin_ = transform.Position();
    if (!playing_ && count_ == 0 && !finished_) Finish();
}

void ParticleEmitter::Finish() {
    finished_ = true;
    switch (stopAction) {
    case ParticleStopAction::None: break;
    case ParticleStopAction::Disable: gameObject.SetActive(false); break;
    case ParticleStopAction::Destroy: engine::Destroy(gameObject); break;
    }
}

Vector3 ParticleEmitter::WorldPosition(int i) const {
    const Vector3 p = position_[static_cast<std::size_t>(i)];
    return worldSpace ? p : transform.TransformPoint(p);
}

float ParticleEmitter::NormalizedAge(int i) const {
    const auto k = static_cast<std::size_t>(i);
    return Clamp01(age_[k] / life_[k]);
}

Color ParticleEmitter::ColorAt(int i) const {
    return Lerp(startColor, endColor, NormalizedAge(i));
}

float ParticleEmitter::Size(int i) const {
    // Blends linearly over the life: from 0.1 to 0.5, a particle halfway through measures 0.3.
    return Lerp(startSize, endSize, NormalizedAge(i));
}

void ParticleBurst::Reflect(TypeBuilder<ParticleBurst>& t) {
    t.Field("time", &ParticleBurst::time).Field("count", &ParticleBurst::count);
}

void ParticleEmitter::Reflect(TypeBuilder<ParticleEmitter>& t) {
    t.Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("duration", &ParticleEmitter::duration)
        .Field("looping", &ParticleEmitter::looping)
        .Field("playOnAwake", &ParticleEmitter::playOnAwake)
        .Field("startLifetime", &ParticleEmitter::startLifetime)
        .Field("lifetimeRandom", &ParticleEmitter::lifetimeRandom)
        .Field("startSpeed", &ParticleEmitter::startSpeed)
        .Field("speedRandom", &ParticleEmitter::speedRandom)
        .Field("startSize", &ParticleEmitter::startSize)
        .Field("endSize", &ParticleEmitter::endSize)
        .Field("startColor", &ParticleEmitter::startColor)
        .Field("endColor", &ParticleEmitter::endColor)
        .Field("gravityModifier", &ParticleEmitter::gravityModifier)
        .Field("drag", &ParticleEmitter::drag)
        .Field("rateOverTime", &ParticleEmitter::rateOverTime)
        .Field("bursts", &ParticleEmitter::bursts)
        .Field("direction", &ParticleEmitter::direction)
        .Field("coneAngle", &ParticleEmitter::coneAngle)
        .Field("shapeRadius", &ParticleEmitter::shapeRadius)
        .Field("worldSpace", &ParticleEmitter::worldSpace)
        .Field("stopAction", &ParticleEmitter::stopAction)
        .Field("material", &ParticleEmitter::material)
        .Method("Play", &ParticleEmitter::Play)
        .Method("Stop", &ParticleEmitter::Stop)
        .Method("Clear", &ParticleEmitter::Clear)
        .Method("Restart", &ParticleEmitter::Restart)
        .Method("Emit", &ParticleEmitter::Emit);
}

void RegisterParticleTypes() {
    auto& r = TypeRegistry::Get();
    // The numbers must match the values of ParticleStopAction in the header.
    r.RegisterEnum<ParticleStopAction>("ParticleStopAction", {{"None", 0}, {"Disable", 1}, {"Destroy", 2}});
    r.Register<ParticleBurst>("ParticleBurst");
    r.Register<ParticleEmitter, Behaviour>("ParticleEmitter");
}

} // namespace engine
