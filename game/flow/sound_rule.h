#pragma once
// The sound rule: every place that applies the sound setting pauses the audio listener exactly when the
// stored "Audio" is not "On". The caller reads the key, with its own default.

#include <string_view>

#include "game/flow/keys.h"
#include "platform/engine/audio/audio.h"

/// Pauses the engine's audio listener unless the value read from "Audio" is "On".
inline void ApplySoundSetting(std::string_view audio) {
    engine::AudioListener::SetPause(audio != keys::words::On);
}
