#pragma once
// Spawned effects of a weapon (muzzle flashes, hit effects, shells) from fixed rings of instances: the
// first kRingSize spawns of a template make copies, later ones reuse the oldest copy (moved, its particle
// emitters restarted, its body stopped). A gun firing for minutes thus keeps a fixed number of live
// effect objects and allocates nothing per shot once its rings are full.

#include <cstddef>
#include <vector>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"
#include "platform/engine/math/math.h"

namespace engine {
class ParticleEmitter;
class Rigidbody;
} // namespace engine

namespace combat_detail {

/// Storage that a copied component starts empty; it keeps its capacity.
template <class T> struct Scratch {
    std::vector<T> items;
    Scratch() = default;
    Scratch(const Scratch&) {}
    Scratch& operator=(const Scratch&) { return *this; }
};

class EffectRings {
public:
    /// Live copies kept per template.
    static constexpr std::size_t kRingSize = 16;
    /// Templates one weapon may spawn from before the oldest ring is dropped.
    static constexpr std::size_t kMaxRings = 16;

    EffectRings() = default;
    /// A copied weapon spawns its own copies.
    EffectRings(const EffectRings&) {}
    EffectRings& operator=(const EffectRings&) { return *this; }

    /// A copy of the template at the placement (under parent when given), new or the ring's oldest.
    engine::GameObject& Spawn(const engine::GameObject& original, engine::Vector3 position,
                              engine::Quaternion rotation, engine::Transform* parent = nullptr);
    /// Makes the template's whole ring now, resting (inactive), so a fight later makes no copies.
    void Prefill(const engine::GameObject& original);
    /// Destroys every live copy.
    void DestroyAll();
    /// Live copies of this template.
    int LiveCount(const engine::GameObject& original) const;

private:
    /// One live copy with what a reuse touches, found once when it is made.
    struct Slot {
        engine::Ref<engine::GameObject> object;
        engine::Ref<engine::Rigidbody> body;
        static constexpr int kEmitters = 4;
        engine::Ref<engine::ParticleEmitter> emitters[kEmitters];
        /// More emitters than kept: a reuse walks the copy's tree instead.
        bool walk = false;
    };
    struct Ring {
        engine::ObjectId original;
        Slot slots[kRingSize];
        std::size_t next = 0;
    };
    Ring* RingFor(const engine::GameObject& original);
    void Fill(Slot& slot, engine::GameObject& copy);
    std::vector<Ring> rings_;
    std::size_t nextEvicted_ = 0;
};

/// Restarts every particle emitter in the tree (a reused effect plays again).
void RestartEmitters(engine::GameObject& root);

} // namespace combat_detail
