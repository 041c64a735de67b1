/*
 * Each sound is built as a float buffer by adding enveloped noise and tones sample by sample, then
 * scaled to a chosen peak and stored as 16-bit samples. A request enters at Synthesize, which
 * finds the name in the voice table and runs that row's maker; the maker mixes with helpers such
 * as Shot, Click and Thud and hands the buffer to Finish. Noise generators and filters carry
 * memory from one sample to the next, so samples must be made in time order. They are locals with
 * fixed seeds, so no state passes from one sound to another. The looping makers set the loop flag
 * themselves, after Finish.
 */
#include "app/window/sound_synth.h"

// Sections: building blocks (noise, filters, envelopes) · shots · mechanics and bodies · vehicles ·
// interface · music · the voice table.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace frontend {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kRate = static_cast<float>(kSoundRate);

// --- building blocks ---------------------------------------------------------------------------------

struct Noise {
    // The seed is the whole state, so equal seeds give equal noise. Unsigned overflow wraps by
    // definition, which the generator relies on.
    std::uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in this kind of generator. The remaining 24
        // fit a float exactly: 0 gives -1, 8388608 gives 0, and the largest value gives just under
        // 1.
        return static_cast<float>(state >> 8) * (1.0f / 8388608.0f) - 1.0f;
    }
};

// One-pole filter that moves y a fraction a of the way to each input. Callers get the high part of
// a signal by subtracting the result from the input, as in white - lp(white).
struct LowPass {
    float a = 1, y = 0;
    explicit LowPass(float cutoff) { Set(cutoff); }
    // Turns a cutoff in Hz into the step fraction: 1100 Hz gives about 0.145. The floor of 1 Hz
    // keeps the fraction above zero, so the filter cannot freeze. y is left alone, so the cutoff
    // can be moved on every sample without a jump.
    void Set(float cutoff) { a = 1 - std::exp(-2 * kPi * std::max(cutoff, 1.0f) / kRate); }
    float operator()(float x) { return y += a * (x - y); }
};

// Rises linearly over attack, then falls exponentially with the decay time constant.
float Env(float t, float attack, float decay) {
    // Times before the start are silent, which lets a caller delay a layer by passing t minus an
    // offset.
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    // Equals 1 at the end of the attack, so the two parts meet without a step. One decay later it
    // is about 0.37, and eight decays later about 0.0003.
    return std::exp(-(t - attack) / decay);
}

using Buffer = std::vector<float>;

Buffer Silence(float seconds) { return Buffer(static_cast<std::size_t>(seconds * kRate), 0.0f); }

float Time(std::size_t i) { return static_cast<float>(i) / kRate; }

// Scales to the peak and converts; a loop is also faded over its first and last millisecond.
void Finish(const Buffer& b, float peak, SynthSound& out) {
    // The tiny floor avoids dividing by zero when the buffer is silent or empty. Because
    // everything is scaled to the loudest sample, the levels inside a maker only set the balance
    // between its layers; peak alone sets the final height. With a loudest sample of 2.5 and peak
    // 0.5, a sample of 1.25 becomes 0.25, stored as 8191.
    float most = 1e-6f;
    for (float v : b)
        most = std::max(most, std::fabs(v));
    out.samples.resize(b.size());
    for (std::size_t i = 0; i < b.size(); ++i)
        out.samples[i] = static_cast<std::int16_t>(std::clamp(b[i] / most * peak, -1.0f, 1.0f) * 32767.0f);
}

// A crack of bright noise, a boom of dark noise and a falling tone, and a dark tail (the surroundings).
struct ShotShape {
    // Decays and length are in seconds, body and cutoff in Hz. The table fills these by position,
    // so reordering the fields would silently change every shot; crackLevel comes last because
    // most rows leave it at 1.
    float crackDecay, boomDecay, body, cutoff, tailDecay, length, crackLevel = 1;
};

Buffer Shot(const ShotShape& s, std::uint32_t seed) {
    Buffer b = Silence(s.length);
    Noise n{seed};
    // The tail uses a quarter of the boom's cutoff, so it is duller than the boom. The crack is
    // what remains above 6000 Hz.
    LowPass dark(s.cutoff), darker(s.cutoff * 0.25f), bright(6000);
    float phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        // One noise value per sample feeds all three filters, so crack, boom and tail are bands of
        // the same noise.
        const float white = n.Next();
        const float crack = (white - bright(white)) * Env(t, 0.0004f, s.crackDecay) * s.crackLevel;
        const float boom = dark(white) * 2.5f * Env(t, 0.0015f, s.boomDecay);
        // The tone starts at 3.5 times body and settles to body with a 12 ms time constant: 190 Hz
        // starts at 665 Hz. The phase is summed step by step because the frequency changes;
        // computing it as frequency times t would bend the pitch wrongly.
        phase += 2 * kPi * s.body * (1 + 2.5f * std::exp(-t / 0.012f)) / kRate;
        const float tone = std::sin(phase) * 0.7f * Env(t, 0.001f, s.boomDecay * 0.8f);
        const float tail = darker(white) * 3.0f * Env(t, 0.02f, s.tailDecay) * 0.35f;
        b[i] = crack + boom + tone + tail;
    }
    return b;
}

// A metallic tick: a burst of noise and a ringing tone.
void Click(Buffer& b, float at, float pitch, float level, std::uint32_t seed, float decay = 0.012f) {
    // Adds to what the buffer already holds, so calls can overlap. The position at must not be
    // negative; one past the end adds nothing.
    Noise n{seed};
    LowPass lp(pitch * 2);
    const auto start = static_cast<std::size_t>(at * kRate);
    for (std::size_t i = start; i < b.size(); ++i) {
        const float t = Time(i - start);
        // By eight decays the ring is inaudible, so the rest of the buffer is skipped. The default
        // decay of 12 ms ends the work after 96 ms.
        if (t > decay * 8) break;
        const float white = n.Next();
        b[i] += level * ((white - lp(white)) * Env(t, 0.0003f, decay * 0.4f) +
                         0.6f * std::sin(2 * kPi * pitch * t) * Env(t, 0.0005f, decay));
    }
}

void Thud(Buffer& b, float at, float cutoff, float level, float decay, std::uint32_t seed) {
    // Low-passed noise over a fixed 70 Hz tone, added to the buffer. Unlike Click it has no early
    // stop and runs to the buffer's end, so its cost depends on how much of the buffer follows.
    Noise n{seed};
    LowPass lp(cutoff);
    const auto start = static_cast<std::size_t>(at * kRate);
    for (std::size_t i = start; i < b.size(); ++i) {
        const float t = Time(i - start);
        b[i] += level * (lp(n.Next()) * 3 + 0.5f * std::sin(2 * kPi * 70 * t)) * Env(t, 0.004f, decay);
    }
}

// --- shots -------------------------------------------------------------------------------------------

void GunShot(const ShotShape& shape, std::uint32_t seed, SynthSound& out, float peak = 0.95f) {
    Finish(Shot(shape, seed), peak, out);
}

void Silenced(SynthSound& out) {
    // The crack is cut to a fifth and the peak below is under half that of a normal shot, which
    // leaves mostly the dull boom and the mechanism.
    Buffer b = Shot({0.0015f, 0.02f, 320, 1100, 0.05f, 0.3f, 0.2f}, 7);
    Click(b, 0.002f, 2600, 0.6f, 8, 0.006f); // the action cycling
    Finish(b, 0.45f, out);
}

// --- mechanics and bodies ----------------------------------------------------------------------------

void Reload(SynthSound& out) {
    Buffer b = Silence(1.2f);
    Click(b, 0.08f, 1800, 0.5f, 21);   // magazine catch
    Thud(b, 0.12f, 500, 0.25f, 0.03f, 22);
    Click(b, 0.55f, 1400, 0.8f, 23);   // magazine seated
    Thud(b, 0.56f, 700, 0.4f, 0.04f, 24);
    Click(b, 0.88f, 2400, 0.7f, 25);   // bolt back ...
    Click(b, 1.0f, 2000, 0.9f, 26);    // ... and home
    Finish(b, 0.7f, out);
}

void Empty(SynthSound& out) {
    Buffer b = Silence(0.2f);
    Click(b, 0.0f, 3200, 1, 31, 0.008f);
    Finish(b, 0.5f, out);
}

void Footstep(SynthSound& out) {
    Buffer b = Silence(0.25f);
    Thud(b, 0.0f, 500, 1, 0.035f, 41);
    Noise n{42};
    LowPass lp(2500);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float white = n.Next();
        // The offset starts the grit 10 ms after the thud, since Env returns zero for negative
        // times.
        b[i] += (white - lp(white)) * 0.25f * Env(Time(i) - 0.01f, 0.01f, 0.03f); // grit
    }
    Finish(b, 0.4f, out);
}

void Hit(SynthSound& out) {
    Buffer b = Silence(0.22f);
    Thud(b, 0.0f, 900, 1, 0.04f, 51);
    Click(b, 0.0f, 900, 0.3f, 52, 0.01f);
    Finish(b, 0.6f, out);
}

// A cry falling in pitch: a buzzy voice through a moving low-pass (a rough vowel).
void Death(float pitch, float length, std::uint32_t seed, SynthSound& out) {
    Buffer b = Silence(length);
    Noise n{seed};
    LowPass formant(900), breath(1500);
    float phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        // The pitch falls in a straight line to 65% of its start, with a 2% wobble six times a
        // second. A 190 Hz cry ends near 123 Hz.
        const float f = pitch * (1.0f - 0.35f * t / length) * (1 + 0.02f * std::sin(2 * kPi * 6 * t));
        phase += f / kRate;
        // The phase is counted in cycles and kept in 0 to 1, so 2 * phase - 1 is a sawtooth from
        // -1 to 1.
        phase -= std::floor(phase);
        // The cutoff slides from 1200 to 500 Hz over the cry. It is set before the filter's first
        // use, so the 900 given at construction has no effect.
        formant.Set(1200 - 700 * t / length);
        const float voice = formant(2 * phase - 1) + 0.15f * breath(n.Next());
        b[i] = voice * Env(t, 0.04f, length * 0.35f);
    }
    Finish(b, 0.7f, out);
}

void Explosion(float length, float peak, SynthSound& out) {
    Buffer b = Silence(length);
    Noise n{61};
    LowPass sweep(3000), rumble(120);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        const float white = n.Next();
        // The noise darkens as the blast spreads: 3000 Hz at the start, about 1230 Hz after 0.15
        // s, then towards 200 Hz.
        sweep.Set(200 + 2800 * std::exp(-t / 0.15f));
        b[i] = sweep(white) * 2 * Env(t, 0.004f, length * 0.3f) + rumble(white) * 8 * Env(t, 0.02f, length * 0.4f) +
               0.6f * std::sin(2 * kPi * 42 * t) * Env(t, 0.01f, length * 0.35f);
    }
    Finish(b, peak, out);
}

// --- vehicles ----------------------------------------------------------------------------------------

// A loop's filters run once over the buffer to settle, so the second pass starts where the first ended.
void Loop(float seconds, const std::function<float(float t, float white, int pass)>& sample, float peak,
          SynthSound& out) {
    Buffer b = Silence(seconds);
    for (int pass = 0; pass < 2; ++pass) {
        // Reseeding gives both passes the same noise, and the second pass overwrites the first.
        // The filters must live outside the callback, captured by reference, to keep their state
        // between passes. Whatever the callback computes from t alone must complete whole cycles
        // within the given seconds, or the seam will click.
        Noise n{71};
        for (std::size_t i = 0; i < b.size(); ++i)
            b[i] = sample(Time(i), n.Next(), pass);
    }
    Finish(b, peak, out);
    out.loops = true;
}

void TankEngine(SynthSound& out) {
    LowPass rumble(160), pulses(400);
    // Whole cycles per second, so one second loops cleanly.
    Loop(1.0f,
         [&](float t, float white, int) {
             // The sixth power narrows a 30 Hz sine into short pulses: its midpoint of 0.5 drops
             // to about 0.016, while the crest stays at 1.
             const float firing = std::pow(0.5f + 0.5f * std::sin(2 * kPi * 30 * t), 6.0f);
             return pulses(firing * (0.6f + 0.4f * white)) * 2 + rumble(white) * 4 +
                    0.3f * std::sin(2 * kPi * 60 * t) + 0.15f * std::sin(2 * kPi * 90 * t);
         },
         0.55f, out);
}

void Rotor(SynthSound& out) {
    LowPass slapFilter(700), wind(250);
    Loop(2.0f,
         [&](float t, float white, int) {
             const float beat = t * 6; // blade passes per second
             // Seconds since the last blade pass, from 0 up to a sixth of a second, used to
             // restart the envelope at each slap. Two seconds hold exactly 12 passes, so the beat
             // carries on across the seam.
             const float since = (beat - std::floor(beat)) / 6;
             const float slap = slapFilter(white) * 3 * Env(since, 0.002f, 0.035f);
             return slap + wind(white) * 2 + 0.05f * std::sin(2 * kPi * 1150 * t);
         },
         0.6f, out);
}

void Cannon(SynthSound& out) {
    Buffer b = Shot({0.012f, 0.35f, 48, 1200, 0.6f, 1.6f}, 81);
    Finish(b, 1.0f, out);
}

// --- interface ---------------------------------------------------------------------------------------

void UiClick(SynthSound& out) {
    Buffer b = Silence(0.08f);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const float t = Time(i);
        b[i] = std::sin(2 * kPi * 1760 * t) * Env(t, 0.001f, 0.012f) + 0.5f * std::sin(2 * kPi * 880 * t) * Env(t, 0.001f, 0.02f);
    }
    Finish(b, 0.45f, out);
}

void Typing(SynthSound& out) {
    Buffer b = Silence(1.2f);
    // The last click starts at about 1.10 s and rings for 48 ms, so it fits the 1.2 s buffer.
    // Pitch cycles through 2600, 2900 and 3200 Hz, and each click has its own seed, so neighbours
    // differ.
    for (int k = 0; k < 14; ++k)
        Click(b, 0.02f + 0.083f * static_cast<float>(k), 2600.0f + 300.0f * static_cast<float>(k % 3), 0.5f,
              91 + static_cast<std::uint32_t>(k), 0.006f);
    Finish(b, 0.35f, out);
}

// --- music -------------------------------------------------------------------------------------------

float Note(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// Eight seconds at 120 beats a minute: a minor march with bass, a pad and (for the menu) drums. Every
// note ends inside the loop, so the loop joins without a click.
void Music(bool drums, SynthSound& out) {
    const float beat = 0.5f;
    Buffer b = Silence(16 * beat);
    // Both tables count semitones from A4 and must stay in step, one entry per bar. The pad is
    // played an octave below what its table says: the first chord, 0, 3, 7, sounds at about 220,
    // 262 and 330 Hz.
    const int roots[4] = {-24, -28, -26, -29}; // A2, F2, G2, E2
    const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}, {-5, -2, 2}};
    for (int bar = 0; bar < 4; ++bar) {
        const float start = static_cast<float>(bar) * 4 * beat;
        for (int k = 0; k < 4; ++k) { // bass on every beat
            const float at = start + static_cast<float>(k) * beat;
            // The fourth beat of each bar steps up a fifth: in the first bar, 110 Hz for three
            // beats, then about 165 Hz.
            const float f = Note(roots[bar] + (k == 3 ? 7 : 0));
            LowPass lp(500);
            for (std::size_t i = static_cast<std::size_t>(at * kRate); i < b.size(); ++i) {
                const float t = Time(i) - at;
                if (t > beat) break;
                const float saw = 2 * (t * f - std::floor(t * f)) - 1;
                // The last factor fades the note over its final 20 ms, so it reaches zero at the
                // beat's end.
                b[i] += 0.5f * lp(saw) * Env(t, 0.005f, 0.18f) * std::min(1.0f, (beat - t) * 50);
            }
        }
        for (int voice = 0; voice < 3; ++voice) { // the pad holds the bar
            const float f = Note(chords[bar][voice] - 12);
            const float length = 4 * beat;
            for (std::size_t i = static_cast<std::size_t>(start * kRate); i < b.size(); ++i) {
                const float t = Time(i) - start;
                if (t > length) break;
                // Fades in over a quarter of a second and out over the last 50 ms, so chords
                // change without a click.
                const float fade = std::min({1.0f, t * 4, (length - t) * 20});
                b[i] += 0.12f * fade * (std::sin(2 * kPi * f * t) + 0.3f * std::sin(2 * kPi * 2 * f * t));
            }
        }
    }
    if (drums)
        for (int k = 0; k < 16; ++k) {
            const float at = static_cast<float>(k) * beat;
            if (k % 2 == 0) Thud(b, at, 180, 0.9f, 0.08f, 101 + static_cast<std::uint32_t>(k)); // kick
            else Click(b, at, 220, 0.7f, 131 + static_cast<std::uint32_t>(k), 0.05f);          // snare
            // Half a beat after each bar's last snare. The one in the final bar starts at 7.75 s
            // and stops by 7.99 s, inside the loop.
            if (k % 4 == 3) Click(b, at + beat * 0.5f, 240, 0.35f, 171, 0.03f);               // the roll's lead-in
        }
    // The last notes' tails stop at the end; taper the final 5 ms so the seam is silent on both sides.
    for (std::size_t i = 0; i < 220 && i < b.size(); ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / 220.0f;
    Finish(b, drums ? 0.5f : 0.35f, out);
    out.loops = true;
}

void Blip(SynthSound& out) {
    Buffer b = Silence(0.1f);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = std::sin(2 * kPi * 660 * Time(i)) * Env(Time(i), 0.002f, 0.02f);
    Finish(b, 0.2f, out);
}

// --- the voice table ---------------------------------------------------------------------------------

struct Voice {
    // A view of a string literal, so it stays valid after it is copied out by VoiceNames.
    std::string_view name;
    std::function<void(SynthSound&)> make;
};

const std::vector<Voice>& Voices() {
    // Built once, on first use. A new row is picked up by both Synthesize and VoiceNames, in table
    // order; names must be unique, because the lookup stops at the first match.
    static const std::vector<Voice> voices = {
        {"shot.pistol", [](SynthSound& o) { GunShot({0.006f, 0.05f, 190, 3200, 0.12f, 0.4f}, 1, o); }},
        {"shot.smg", [](SynthSound& o) { GunShot({0.004f, 0.035f, 230, 3600, 0.09f, 0.3f}, 2, o); }},
        {"shot.rifle", [](SynthSound& o) { GunShot({0.008f, 0.08f, 120, 2500, 0.2f, 0.6f}, 3, o); }},
        {"shot.shotgun", [](SynthSound& o) { GunShot({0.01f, 0.14f, 80, 1800, 0.3f, 0.8f}, 4, o); }},
        {"shot.sniper", [](SynthSound& o) { GunShot({0.012f, 0.18f, 70, 2200, 0.5f, 1.2f, 1.4f}, 5, o); }},
        {"shot.lmg", [](SynthSound& o) { GunShot({0.006f, 0.06f, 140, 2800, 0.15f, 0.4f}, 6, o); }},
        {"shot.silenced", Silenced},
        {"shot.enemy", [](SynthSound& o) { GunShot({0.007f, 0.07f, 130, 2000, 0.2f, 0.5f}, 9, o, 0.8f); }},
        {"reload", Reload},
        {"empty", Empty},
        {"footstep", Footstep},
        {"hit", Hit},
        {"death.1", [](SynthSound& o) { Death(190, 0.8f, 11, o); }},
        {"death.2", [](SynthSound& o) { Death(150, 0.9f, 12, o); }},
        {"death.3", [](SynthSound& o) { Death(230, 0.7f, 13, o); }},
        {"explosion", [](SynthSound& o) { Explosion(2.0f, 1.0f, o); }},
        {"tank.engine", TankEngine},
        {"tank.cannon", Cannon},
        {"rotor", Rotor},
        {"ui.click", UiClick},
        {"ui.typing", Typing},
        {"music.menu", [](SynthSound& o) { Music(true, o); }},
        {"music.pause", [](SynthSound& o) { Music(false, o); }},
    };
    return voices;
}

} // namespace

bool Synthesize(std::string_view voice, SynthSound& out) {
    // Clears the loop flag as well as the samples. Finish does not touch the flag, so a reused out
    // would otherwise keep it from an earlier loop.
    out = {};
    for (const Voice& v : Voices())
        if (v.name == voice) {
            v.make(out);
            return true;
        }
    Blip(out);
    return false;
}

const std::vector<std::string_view>& VoiceNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> n;
        for (const Voice& v : Voices())
            n.push_back(v.name);
        return n;
    }();
    return names;
}

} // namespace frontend
