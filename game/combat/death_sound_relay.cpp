#include "game/combat/death_sound_relay.h"

#include "game/flow/game_play_manager.h"
#include "platform/engine/core/engine.h"

void DeathSoundRelay::OnEnable() {
    kits::fps::FpsHooks::SetDeathSoundPlayer(this);
}

void DeathSoundRelay::OnDisable() {
    kits::fps::FpsHooks::ClearDeathSoundPlayer(this);
}

DeathSoundRelay::~DeathSoundRelay() {
    kits::fps::FpsHooks::ClearDeathSoundPlayer(this);
}

void DeathSoundRelay::PlayDeathSound(const std::vector<engine::Ref<engine::AudioClip>>& clips) {
    // Called from inside the kit's damage step: contain a missing manager to this one sound.
    engine::Engine::Contain(this, "PlayDeathSound",
                            [&] { GamePlayManager::Instance()->PlayDieSound(clips); });
}

void DeathSoundRelay::Reflect(engine::TypeBuilder<DeathSoundRelay>&) {}
