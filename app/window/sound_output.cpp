/*
 * Plays the engine's sounds through OpenAL. The engine only logs that a clip was played; Update
 * reads the new log records, gives each a voice from a fixed pool and a synthesized buffer, then
 * lets Follow match every busy voice to its AudioSource. Update must therefore be called
 * regularly, for starts, pauses, movement and the return of finished voices all happen there. Open
 * plays on a real device, while OpenLoopback leaves the mixing to calls of Render.
 */
#include "app/window/sound_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <fcntl.h> // quiet device probing (POSIX)
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>

#include "app/window/scene_view.h"
#include "app/window/sound_synth.h"
#include "platform/engine/audio/audio.h"
#include "platform/engine/core/engine.h"
#include "platform/engine/log/log.h"

namespace frontend {

namespace {

// Enough for a fire fight: the oldest one-shot gives way when every voice is busy.
constexpr std::size_t kVoices = 48;

// The engine is left-handed (z forward), OpenAL right-handed (-z forward).
engine::Vector3 ToAl(engine::Vector3 v) { return {v.x, v.y, -v.z}; }

// The first enabled AudioListener wins, then the active camera. With neither it returns null, and
// Update leaves the listener where it was.
const engine::Transform* ListenerPlace() {
    const engine::Transform* place = nullptr;
    engine::Engine::Current().ForEachObject(
        [&place](engine::GameObject& g) {
            if (place) return;
            if (auto* l = g.TryGetComponent<engine::AudioListener>(); l && l->IsActiveAndEnabled())
                place = &g.transform;
        },
        false);
    if (place) return place;
    if (const engine::Camera* camera = ActiveCamera()) return &camera->transform;
    return nullptr;
}

} // namespace

// Owns the OpenAL handles. Its destructor also tidies up after a half-finished opening, which is
// why each handle is checked. The render pointer is set only for a loopback device.
struct SoundOutput::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
    ~Device() {
        // A context must not be current when it is destroyed, and it has to go before the device
        // it belongs to.
        alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
};

// OpenAL Soft and the sound libraries under it print their own complaints while they look for a device;
// the game says it once, in its log.
static ALCdevice* OpenQuietly() {
    // The final 0 keeps a log level already set in the environment.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Pushes out text already waiting, which would otherwise end up in /dev/null.
    std::fflush(stderr);
    const int saved = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    // Redirects only if the old descriptor was saved, since otherwise stderr could not be
    // restored. Descriptor 2 belongs to the whole process, so other threads' error output is lost
    // too while the device opens.
    if (saved >= 0 && null >= 0) dup2(null, 2);
    ALCdevice* device = alcOpenDevice(nullptr);
    if (saved >= 0) {
        dup2(saved, 2);
        close(saved);
    }
    if (null >= 0) close(null);
    return device;
}

std::unique_ptr<SoundOutput> SoundOutput::Open() {
    auto d = std::make_unique<Device>();
    d->device = OpenQuietly();
    if (d->device) d->context = alcCreateContext(d->device, nullptr);
    // A device that failed to open leaves the context null, so this one test covers all three
    // failures; the Device destructor then frees whatever was made.
    if (!d->context || !alcMakeContextCurrent(d->context)) {
        engine::Log::Warning("sound: no audio device opens; the game plays without sound");
        return nullptr;
    }
    return std::unique_ptr<SoundOutput>(new SoundOutput(std::move(d)));
}

std::unique_ptr<SoundOutput> SoundOutput::OpenLoopback(int frequency) {
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // Both functions belong to an OpenAL Soft extension and are null where the library lacks it.
    if (!open || !render) return nullptr;
    auto d = std::make_unique<Device>();
    d->device = open(nullptr);
    if (!d->device) return nullptr;
    // Pairs of name and value, ended by 0. Stereo and 16 bits must match the buffer Render hands
    // over.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, frequency, 0};
    d->context = alcCreateContext(d->device, attributes);
    if (!d->context || !alcMakeContextCurrent(d->context)) return nullptr;
    d->render = render;
    return std::unique_ptr<SoundOutput>(new SoundOutput(std::move(d)));
}

SoundOutput::SoundOutput(std::unique_ptr<Device> device) : device_(std::move(device)) {
    // Loudness falls as reference / distance at a rolloff of 1: with a reference distance of 2, a
    // sound 8 away plays at a quarter. Nearer than the reference it grows no louder.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    voices_.resize(kVoices);
    for (Voice& v : voices_)
        alGenSources(1, &v.source);
    seen_ = engine::AudioLog::Total(); // plays from before the device opened stay unheard
}

SoundOutput::~SoundOutput() {
    // Sources go first, because OpenAL refuses to delete a buffer that is still attached to one.
    // The context is still alive here, as device_ is destroyed only after this body.
    for (Voice& v : voices_) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    for (auto& [name, clip] : buffers_)
        alDeleteBuffers(1, &clip.buffer);
}

unsigned SoundOutput::BufferFor(const std::string& voice, bool& loops) {
    auto it = buffers_.find(voice);
    // Each name is synthesized once and then served from the cache. A name without a sound is
    // cached as well, so its warning appears once.
    if (it == buffers_.end()) {
        SynthSound sound;
        if (!Synthesize(voice, sound))
            engine::Log::Warning(fmt::format("sound: no sound is made for \"{}\"; it plays a blip", voice));
        Clip clip;
        clip.loops = sound.loops;
        alGenBuffers(1, &clip.buffer);
        // Mono matters: OpenAL does not place stereo buffers in space.
        alBufferData(clip.buffer, AL_FORMAT_MONO16, sound.samples.data(),
                     static_cast<ALsizei>(sound.samples.size() * sizeof(std::int16_t)), kSoundRate);
        it = buffers_.emplace(voice, clip).first;
    }
    loops = it->second.loops;
    return it->second.buffer;
}

SoundOutput::Voice* SoundOutput::FreeVoice() {
    Voice* oldest = nullptr;
    for (Voice& v : voices_) {
        if (!v.busy) return &v;
        // Main voices are never taken, since they carry a source's own clip. If they fill the
        // whole pool, the result is null and the new sound is dropped.
        if (!v.main && (!oldest || v.started < oldest->started)) oldest = &v;
    }
    if (oldest) Release(*oldest);
    return oldest;
}

void SoundOutput::Release(Voice& v) {
    alSourceStop(v.source);
    // A buffer can be detached only from a stopped source, so the stop comes first.
    alSourcei(v.source, AL_BUFFER, 0);
    const unsigned source = v.source;
    // Resets every field, so the OpenAL source is saved and put back; losing it would make the
    // voice useless.
    v = Voice{};
    v.source = source;
}

void SoundOutput::Follow(Voice& v) {
    // Looked up by id each time, because the owner may have been destroyed since the last call;
    // the voice is then released.
    auto* source = dynamic_cast<engine::AudioSource*>(engine::ObjectTable::Lookup(v.owner));
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // A voice not yet started is AL_INITIAL, not AL_STOPPED, so it is not mistaken for a finished
    // one.
    const bool ended = state == AL_STOPPED && (!v.main || !source || !source->loop);
    if (!source || !source->IsPlaying() || ended) {
        Release(v);
        return;
    }
    // The master volume is applied here to each voice, which is why Update holds OpenAL's own
    // listener gain at 1.
    const float gain = source->mute ? 0.0f : source->volume * v.scale * engine::AudioListener::Volume();
    alSourcef(v.source, AL_GAIN, std::max(gain, 0.0f));
    if (v.main) alSourcei(v.source, AL_LOOPING, source->loop ? AL_TRUE : AL_FALSE);
    // There is no partial blend: from 0.5 up a sound is fully placed in space, below that it is
    // flat.
    if (source->spatialBlend >= 0.5f) {
        const engine::Vector3 p = v.atPoint ? engine::Vector3{v.x, v.y, v.z} : ToAl(source->transform.Position());
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(v.source, AL_POSITION, p.x, p.y, p.z);
        alSourcef(v.source, AL_REFERENCE_DISTANCE, std::max(source->minDistance, 0.01f));
        alSourcef(v.source, AL_MAX_DISTANCE, std::max(source->maxDistance, source->minDistance));
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 1);
    } else {
        // Placed at the listener's own position without rolloff, so it sounds equally loud
        // wherever the listener goes.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0, 0, 0);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
    }
    const float rate = std::fabs(source->pitch);
    const bool held = rate < 1e-4f; // a pitch of 0 holds the clip, as the engine counts it
    // OpenAL accepts only a positive pitch, so a negative one plays forwards at the same rate:
    // -1.5 becomes 1.5, and 8 is limited to 4.
    if (!held) alSourcef(v.source, AL_PITCH, std::clamp(rate, 0.05f, 4.0f));
    const bool paused = held || (engine::AudioListener::Pause() && !source->ignoreListenerPause);
    if (paused && state == AL_PLAYING) alSourcePause(v.source);
    // Play is called only from these two states, because calling it on a playing source would
    // start the clip over.
    if (!paused && (state == AL_PAUSED || state == AL_INITIAL)) alSourcePlay(v.source);
}

void SoundOutput::Update() {
    if (const engine::Transform* ear = ListenerPlace()) {
        const engine::Vector3 p = ToAl(ear->Position());
        const engine::Vector3 at = ToAl(ear->Forward()), up = ToAl(ear->Up());
        const float orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
        alListener3f(AL_POSITION, p.x, p.y, p.z);
        alListenerfv(AL_ORIENTATION, orientation);
    }
    alListenerf(AL_GAIN, 1);

    const auto& records = engine::AudioLog::Records();
    const std::uint64_t total = engine::AudioLog::Total();
    // The log may hold fewer records than were played since the last call. With 130 in total, 100
    // seen and 20 kept, only those 20 are handled, starting at index 0.
    const std::size_t fresh = static_cast<std::size_t>(std::min<std::uint64_t>(total - seen_, records.size()));
    seen_ = total;
    for (std::size_t i = records.size() - fresh; i < records.size(); ++i) {
        const engine::AudioPlayRecord& r = records[i];
        auto* source = dynamic_cast<engine::AudioSource*>(engine::ObjectTable::Lookup(r.source));
        if (!source) continue;
        const bool main = r.kind == engine::AudioPlayKind::Play;
        // Only Play replaces its source's earlier main voice; other kinds sound on top of each
        // other.
        if (main)
            for (Voice& v : voices_)
                if (v.busy && v.main && v.owner == r.source) Release(v); // Play restarts the clip
        Voice* v = FreeVoice();
        if (!v) continue;
        bool loops = false;
        alSourcei(v->source, AL_BUFFER, static_cast<ALint>(BufferFor(r.voice, loops)));
        v->busy = true;
        v->owner = r.source;
        v->main = main;
        // Keeps a one-shot's loudness relative to its source, so later volume changes still reach
        // it: 0.4 on a source at 0.5 gives 0.8, and lowering the source to 0.25 plays it at 0.2. A
        // source volume of 0 would divide by zero.
        v->scale = main || source->volume <= 0 ? 1.0f : r.volume / source->volume;
        v->atPoint = r.kind == engine::AudioPlayKind::AtPoint;
        const engine::Vector3 at = ToAl(r.position);
        v->x = at.x;
        v->y = at.y;
        v->z = at.z;
        v->started = ++starts_;
        // Follow turns looping on only for main voices, so a reused source must be reset here or a
        // one-shot could repeat.
        alSourcei(v->source, AL_LOOPING, AL_FALSE);
        alSourceRewind(v->source); // AL_INITIAL: Follow starts it unless the pause holds it
    }
    // Runs after the new records are placed, so a fresh sound starts within the same call.
    for (Voice& v : voices_)
        if (v.busy) Follow(v);
}

void SoundOutput::Render(std::vector<std::int16_t>& out, int frames) {
    // Two samples per frame, left and right. On an ordinary device the buffer stays silent.
    out.assign(static_cast<std::size_t>(frames) * 2, 0);
    if (device_->render) device_->render(device_->device, out.data(), frames);
}

int SoundOutput::Sounding() const {
    int n = 0;
    for (const Voice& v : voices_) {
        if (!v.busy) continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        // Counts what OpenAL is really playing; paused voices and those still waiting to start are
        // left out.
        n += state == AL_PLAYING;
    }
    return n;
}

} // namespace frontend
