#include "game/combat/weapon_effects.h"

#include "platform/engine/core/engine.h"
#include "platform/engine/particles/particle_emitter.h"
#include "platform/engine/physics/rigidbody.h"

namespace combat_detail {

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
    ring.next = (ring.next + 1) % kRingSize;
    engine::GameObject* copy = slot.object.Get();
    if (!copy) {
        copy = &engine::Instantiate(original, position, rotation, parent);
        slot = Slot{};
        slot.object = copy;
        slot.body = copy->GetComponent<engine::Rigidbody>();
        const auto emitters = copy->GetComponentsInChildren<engine::ParticleEmitter>(true);
        slot.walk = emitters.size() > static_cast<std::size_t>(Slot::kEmitters);
        for (std::size_t i = 0; i < emitters.size() && !slot.walk; ++i)
            slot.emitters[i] = emitters[i];
        return *copy;
    }
    if (copy->transform.Parent() != parent) copy->transform.SetParent(parent);
    copy->transform.SetPositionAndRotation(position, rotation);
    if (engine::Rigidbody* body = slot.body.Get()) {
        body->SetVelocity({0, 0, 0});
        body->SetAngularVelocity({0, 0, 0});
    }
    if (!copy->ActiveSelf()) {
        copy->SetActive(true); // emitters restart as they are enabled
    } else if (slot.walk) {
        RestartEmitters(*copy);
    } else {
        for (const auto& e : slot.emitters)
            if (engine::ParticleEmitter* emitter = e.Get(); emitter && emitter->IsActiveAndEnabled())
                emitter->Restart();
    }
    return *copy;
}

void EffectRings::DestroyAll() {
    for (Ring& ring : rings_)
        for (auto& slot : ring.slots)
            if (engine::GameObject* copy = slot.object.Get()) engine::Destroy(*copy);
    rings_.clear();
}

int EffectRings::LiveCount(const engine::GameObject& original) const {
    int n = 0;
    for (const Ring& ring : rings_)
        if (ring.original == original.Id())
            for (const auto& slot : ring.slots)
                n += slot.object.Get() != nullptr;
    return n;
}

void RestartEmitters(engine::GameObject& root) {
    for (const auto& c : root.Components())
        if (auto* emitter = dynamic_cast<engine::ParticleEmitter*>(c.get()))
            if (emitter->IsActiveAndEnabled()) emitter->Restart();
    for (engine::Transform* child : root.transform.Children())
        RestartEmitters(child->gameObject);
}

} // namespace combat_detail
