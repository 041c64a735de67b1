#pragma once
// Real sound for the engine's logical audio, through OpenAL Soft. After each engine step, Update() reads
// the plays logged since the last call and starts a voice for each (the clip's synthesized sound), then
// follows every voice's source: its place (3-D sources in the world, flat ones on the listener), volume,
// pitch and mute, the listener pause (sources that ignore it play on), and the end (a source that stops,
// is disabled or goes takes its voices with it). The listener sits on the first active AudioListener,
// else on the active camera. Headless runs have none of this: the play log is the whole story there.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/object_table.h"

namespace frontend {

class SoundOutput {
public:
    /// The system's default device; nullptr, with one log line, when none opens (the game is silent).
    static std::unique_ptr<SoundOutput> Open();
    /// A device that mixes into buffers the caller reads with Render (tests); nullptr without one.
    static std::unique_ptr<SoundOutput> OpenLoopback(int frequency = 44100);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    /// Follows the current engine's sources and listener (see the header comment).
    void Update();
    /// Loopback devices: mixes the next frames, stereo 16-bit interleaved, into out.
    void Render(std::vector<std::int16_t>& out, int frames);
    /// Voices sounding now (playing, not paused).
    int Sounding() const;

private:
    struct Device;
    struct Voice {
        unsigned source = 0;
        engine::ObjectId owner;  ///< the engine's AudioSource
        bool main = false;       ///< the source's clip (Play), not a one-shot
        float scale = 1;         ///< the one-shot's volume scale
        bool atPoint = false;
        float x = 0, y = 0, z = 0; ///< a point sound's place, in OpenAL's space
        bool busy = false;
        std::uint64_t started = 0;
    };
    explicit SoundOutput(std::unique_ptr<Device> device);
    unsigned BufferFor(const std::string& voice, bool& loops);
    Voice* FreeVoice();
    void Release(Voice& v);
    void Follow(Voice& v);

    std::unique_ptr<Device> device_;
    std::vector<Voice> voices_;
    struct Clip {
        unsigned buffer = 0;
        bool loops = false;
    };
    std::map<std::string, Clip, std::less<>> buffers_;
    std::uint64_t seen_ = 0;
    std::uint64_t starts_ = 0;
};

} // namespace frontend
