#pragma once
// DeathSoundRelay: the first-person kit's enemy death sounds go to the gameplay flow, which plays one of
// the dying NPC's clips on its DieSoundSource. One relay in the gameplay scene; it takes the kit's
// death-sound hook while enabled.

#include <vector>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/reflection.h"
#include "platform/kits/fps/hooks.h"

class DeathSoundRelay : public Kv::Kv_Behaviour, public kits::fps::DeathSoundPlayer {
public:
    void OnEnable() override;
    void OnDisable() override;
    /// The kit's hook is process-wide: leave it also when the engine frees this without callbacks.
    ~DeathSoundRelay() override;

    /// GamePlayManager.Instance's PlayDieSound with the NPC's clips.
    void PlayDeathSound(const std::vector<engine::Ref<engine::AudioClip>>& clips) override;

    static void Reflect(engine::TypeBuilder<DeathSoundRelay>& t);
};
