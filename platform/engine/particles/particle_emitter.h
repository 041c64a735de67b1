#pragma once
// ParticleEmitter: points that are born, fly and fade, for muzzle flashes, impacts, smoke and blasts.
//
// Emission comes in bursts (at set times within each cycle of `duration`) and continuously (`rateOverTime`
// per second; in world space spread along the way the emitter moved that frame), along a cone around the
// local `direction`. Each particle lives `startLifetime` seconds (give or take `lifetimeRandom` as a
// fraction), starts at `startSpeed` (give or take `speedRandom`),
// falls with gravity times `gravityModifier`, slows by `drag`, and blends its colour and size from the
// start values to the end values over its life. Storage is fixed at `maxParticles`, taken the first time
// the emitter plays: births beyond it are dropped and counted, and no frame allocates.
//
// Emitters advance in their Update (game time). Headless they only simulate and count; a frontend draws
// each live particle as a camera-facing quad of Size(i) at WorldPosition(i) tinted ColorAt(i).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/list.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

/// What an emitter does to its object once it has stopped and its last particle has died.
enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };

/// A number of particles born at once, `time` seconds into each cycle.
struct ParticleBurst {
    float time = 0;
    int count = 10;
    static void Reflect(TypeBuilder<ParticleBurst>& t);
};

class ParticleEmitter : public Behaviour {
public:
    /// Capacity; read when storage is first taken.
    int maxParticles = 100;
    /// Seconds of one cycle.
    float duration = 1;
    bool looping = false;
    bool playOnAwake = true;
    float startLifetime = 1;
    float lifetimeRandom = 0;
    float startSpeed = 5;
    float speedRandom = 0;
    float startSize = 0.1f;
    float endSize = 0.1f;
    Color startColor = Color::White;
    Color endColor{1, 1, 1, 0};
    float gravityModifier = 0;
    /// Velocity divided by (1 + drag * dt) each frame.
    float drag = 0;
    /// Particles per second while playing.
    float rateOverTime = 0;
    List<ParticleBurst> bursts;
    /// Local emission axis.
    Vector3 direction{0, 0, 1};
    /// Half-angle of the emission cone, degrees (0: straight along direction, 180: every way).
    float coneAngle = 25;
    /// Particles start within this distance of the emitter.
    float shapeRadius = 0;
    /// World: particles stay where they were born as the emitter moves; else they move with it.
    bool worldSpace = true;
    ParticleStopAction stopAction = ParticleStopAction::None;
    /// For a frontend (additive flash, smoke ...); not used by the simulation.
    Ref<Material> material;

    ParticleEmitter() = default;
    ParticleEmitter(const ParticleEmitter& other);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    /// Starts a cycle from the beginning (bursts again); live particles stay.
    void Play();
    /// No more births; live particles run out their lives.
    void Stop();
    /// Kills every live particle.
    void Clear();
    /// Clear, then Play.
    void Restart();
    /// Births count particles now.
    void Emit(int count);
    /// Advances emission and every live particle by dt seconds.
    void Simulate(float dt);

    bool IsPlaying() const { return playing_; }
    /// Playing, or particles still alive.
    bool IsAlive() const { return playing_ || count_ > 0; }
    int ParticleCount() const { return count_; }
    int Capacity() const { return static_cast<int>(age_.size()); }
    /// Births since the object woke, and those dropped because storage was full.
    std::int64_t EmittedTotal() const { return emitted_; }
    std::int64_t DroppedTotal() const { return dropped_; }

    // Live particle i (0 <= i < ParticleCount()), for a frontend and tests.
    Vector3 WorldPosition(int i) const;
    Vector3 Velocity(int i) const { return velocity_[static_cast<std::size_t>(i)]; }
    /// 0 at birth, 1 at death.
    float NormalizedAge(int i) const;
    Color ColorAt(int i) const;
    float Size(int i) const;
    /// Positions as stored (world, or local when !worldSpace).
    std::span<const Vector3> Positions() const { return {position_.data(), static_cast<std::size_t>(count_)}; }

    static void Reflect(TypeBuilder<ParticleEmitter>& t);

private:
    void Reserve();
    /// One particle at origin, emitted around axis * +z.
    void Birth(Vector3 origin, Quaternion axis);
    void Finish();

    // Structure of arrays; the first count_ entries are alive.
    std::vector<Vector3> position_;
    std::vector<Vector3> velocity_;
    std::vector<float> age_;
    std::vector<float> life_;
    int count_ = 0;
    bool playing_ = false;
    bool finished_ = false;
    float cycleTime_ = 0;
    float emitDebt_ = 0;
    /// Where the emitter was at the end of the last step; streams in world space are born along the way.
    Vector3 lastOrigin_{0, 0, 0};
    std::int64_t emitted_ = 0;
    std::int64_t dropped_ = 0;
};

/// Registers the particle module's types. Safe to call more than once.
void RegisterParticleTypes();

} // namespace engine
