/*
 * Spawned effect copies are recycled here instead of being created and destroyed for each shot.
 * Each original has a ring of slots, found by its object id, and spawning takes the next slot: an
 * empty one gets a new copy, a filled one has its copy moved, stopped and replayed, even if it is
 * still showing. Prefilling makes the copies ahead of time, switched off, so that later spawns
 * find them ready.
 */
#include "game/combat/weapon_effects.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/engine/physics/rigidbody.h"

namespace combat_detail {

namespace {
/// Plays a copy's emitter again, and first switches its part back on if its stop action switched it off.
void Replay(engine::ParticleEmitter& emitter) {
    engine::GameObject& part = emitter.gameObject;
    if (!part.ActiveSelf() && emitter.stopAction == engine::ParticleStopAction::Disable) {
        part.SetActive(true); // restarts it as it is enabled
        // Switching on starts only emitters that play on awake, so the others need an explicit
        // restart. Under an inactive parent, neither happens.
        if (emitter.IsActiveAndEnabled() && !emitter.playOnAwake) emitter.Restart();
        return;
    }
    if (emitter.IsActiveAndEnabled()) emitter.Restart();
}
} // namespace

EffectRings::Ring* EffectRings::RingFor(const engine::GameObject& original) {
    const engine::ObjectId id = original.Id();
    for (Ring& ring : rings_)
        if (ring.original == id) return &ring;
    if (rings_.size() < kMaxRings) {
        rings_.emplace_back();
        rings_.back().original = id;
        return &rings_.back();
    }
    // More templates than rings: the oldest ring's copies are left to themselves.
    Ring& ring = rings_[nextEvicted_];
    // Wraps round, so evictions take the rings in turn.
    nextEvicted_ = (nextEvicted_ + 1) % kMaxRings;
    ring = Ring{};
    ring.original = id;
    return &ring;
}

engine::GameObject& EffectRings::Spawn(const engine::GameObject& original, engine::Vector3 position,
                                       engine::Quaternion rotation, engine::Transform* parent) {
    if (rings_.capacity() < kMaxRings) rings_.reserve(kMaxRings);
    Ring& ring = *RingFor(original);
    Slot& slot = ring.slots[ring.next];
    // With a ring size of 4, next runs 0, 1, 2, 3, 0, so the fifth spawn takes over the first
    // copy.
    ring.next = (ring.next + 1) % kRingSize;
    engine::GameObject* copy = slot.object.Get();
    if (!copy) {
        copy = &engine::Instantiate(original, position, rotation, parent);
        Fill(slot, *copy);
        return *copy;
    }
    // The parent is set before the pose, since changing it afterwards could move the copy.
    if (copy->transform.Parent() != parent) copy->transform.SetParent(parent);
    copy->transform.SetPositionAndRotation(position, rotation);
    // A reused body would otherwise carry its last motion into the new spawn.
    if (engine::Rigidbody* body = slot.body.Get()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    // Emitters restart as their objects come back on; the ones that stayed on restart here.
    if (!copy->ActiveSelf()) copy->SetActive(true);
    if (slot.walk) {
        RestartEmitters(*copy);
    } else {
        for (const auto& e : slot.emitters)
            if (engine::ParticleEmitter* emitter = e.Get()) Replay(*emitter);
    }
    return *copy;
}

void EffectRings::Fill(Slot& slot, engine::GameObject& copy) {
    // Drops emitters cached for an earlier copy in this slot.
    slot = Slot{};
    slot.object = &copy;
    slot.body = copy.GetComponent<engine::Rigidbody>();
    const auto emitters = copy.GetComponentsInChildren<engine::ParticleEmitter>(true);
    // With too many emitters to cache, none are, and each reuse searches the hierarchy instead.
    slot.walk = emitters.size() > static_cast<std::size_t>(Slot::kEmitters);
    for (std::size_t i = 0; i < emitters.size() && !slot.walk; ++i)
        slot.emitters[i] = emitters[i];
}

// Leaves next alone and skips live slots, so a repeated call fills only the gaps.
void EffectRings::Prefill(const engine::GameObject& original) {
    if (rings_.capacity() < kMaxRings) rings_.reserve(kMaxRings);
    Ring& ring = *RingFor(original);
    for (Slot& slot : ring.slots) {
        if (slot.object.Get()) continue;
        engine::GameObject& copy = engine::Instantiate(original, original.transform.Position(),
                                                       original.transform.Rotation());
        copy.SetActive(false);
        Fill(slot, copy);
    }
}

void EffectRings::DestroyAll() {
    for (Ring& ring : rings_)
        for (auto& slot : ring.slots)
            if (engine::GameObject* copy = slot.object.Get()) engine::Destroy(*copy);
    rings_.clear();
}

// Counts switched-off copies too, including prefilled ones not yet spawned.
int EffectRings::LiveCount(const engine::GameObject& original) const {
    int n = 0;
    for (const Ring& ring : rings_)
        if (ring.original == original.Id())
            for (const auto& slot : ring.slots)
                n += slot.object.Get() != nullptr;
    return n;
}

// Goes parent first, so a part switched back on is already active when its children are checked.
void RestartEmitters(engine::GameObject& root) {
    for (const auto& c : root.Components())
        if (auto* emitter = dynamic_cast<engine::ParticleEmitter*>(c.get())) Replay(*emitter);
    for (engine::Transform* child : root.transform.Children())
        RestartEmitters(child->gameObject);
}

} // namespace combat_detail
