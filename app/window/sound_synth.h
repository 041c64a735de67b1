#pragma once
// The game's sounds, made here from noise, tones and envelopes (no recorded samples): gunshots per gun
// class, the silenced shot, reload, empty click, footsteps, hits, deaths, explosions, the tank's engine
// and cannon, the rotor, interface clicks and typing, and two short music loops. Mono 16-bit at
// kSoundRate; the same name always gives the same samples.

#include <cstdint>
#include <string_view>
#include <vector>

namespace frontend {

inline constexpr int kSoundRate = 44100;

/// One synthesized sound.
struct SynthSound {
    std::vector<std::int16_t> samples;
    /// Made to loop: its end joins its start without a click.
    bool loops = false;
};

/// The sound for a voice name (a clip's `voice`, else its name); false, with a short soft blip in out,
/// for a name the game does not make.
bool Synthesize(std::string_view voice, SynthSound& out);

/// Every voice name Synthesize knows.
const std::vector<std::string_view>& VoiceNames();

} // namespace frontend
