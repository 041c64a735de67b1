/*
 * Keeps sound as bookkeeping in game time: starting a clip works out when it will end and appends
 * a record to a log, and no samples are handled here. Whether a source is playing is not tracked
 * frame by frame but answered on demand, by comparing the clock with the stored end times. Clips
 * played at a point go through a pool of sources that are reused once silent. The pause flag,
 * volume, log and pool belong to the current engine, so a new engine starts with fresh ones.
 */
#include "platform/engine/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <limits>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/time.h"
#include "platform/engine/log/log.h"

namespace engine {

namespace {
// Rounding allowance: frame times add up in floats, so an end time a clip length away may be missed by a hair.
constexpr double kEndSlack = 1e-6;

struct AudioState {
    bool paused = false;
    float volume = 1;
    std::vector<AudioPlayRecord> log;
    std::uint64_t total = 0;
};
// Looked up on each call, since the reference belongs to whichever engine is current and dies with
// it.
AudioState& State() { return CurrentState<AudioState>(); }
} // namespace

// --- Log -------------------------------------------------------------------------------------------

const std::vector<AudioPlayRecord>& AudioLog::Records() { return State().log; }

int AudioLog::Count(std::string_view clip) {
    // Counts only records still in the log, so the result can drop after Clear or once old records
    // are discarded.
    return static_cast<int>(std::count_if(State().log.begin(), State().log.end(),
                                          [&](const AudioPlayRecord& r) { return r.clip == clip; }));
}

// Clearing a vector keeps its capacity, so the next Record need not reserve again.
void AudioLog::Clear() { State().log.clear(); }

std::uint64_t AudioLog::Total() { return State().total; }

// --- Listener --------------------------------------------------------------------------------------

void AudioListener::SetPause(bool paused) { State().paused = paused; }
bool AudioListener::Pause() { return State().paused; }
float AudioListener::Volume() { return State().volume; }
void AudioListener::SetVolume(float volume) { State().volume = Clamp01(volume); }

// The setter ignores its instance because the pause is shared: setting it through one listener
// pauses for all.
void AudioListener::Reflect(TypeBuilder<AudioListener>& t) {
    t.Setter<bool>("pause", [](AudioListener&, bool paused) { AudioListener::SetPause(paused); });
}

// --- Source ----------------------------------------------------------------------------------------

double AudioSource::EndOf(const AudioClip& c) const {
    // The end is fixed when the play starts, so a later pitch change does not move it. A 3 second
    // clip started at time 10 with pitch 2 or -2 ends at 11.5; a pitch near zero never ends, which
    // also avoids dividing by zero.
    float rate = std::fabs(pitch);
    if (rate < 1e-4f) return std::numeric_limits<double>::infinity();
    return Time::GameTime() + static_cast<double>(c.length) / rate;
}

bool AudioSource::CanPlay(std::string_view what) const {
    if (IsActiveAndEnabled()) return true;
    Log::Warning(fmt::format("AudioSource.{} on \"{}\": a disabled source cannot play", what, gameObject.Path()));
    return false;
}

void AudioSource::Record(const AudioClip& c, AudioPlayKind kind, float volumeScale, Vector3 position) const {
    auto& log = State().log;
    // Its whole capacity at once: a log growing by doubling would allocate now and then in a long fight.
    if (log.capacity() < AudioLog::kCapacity) log.reserve(AudioLog::kCapacity);
    // At 4096 records the oldest 2048 go and the new one becomes number 2049, so indices and
    // references into Records() do not survive a play.
    if (log.size() >= AudioLog::kCapacity) log.erase(log.begin(), log.begin() + AudioLog::kCapacity / 2);
    AudioPlayRecord& r = log.emplace_back();
    ++State().total;
    r.clip = c.Name();
    r.voice = c.voice.empty() ? c.Name() : c.voice;
    r.time = Time::GameTime();
    r.kind = kind;
    r.source = Id();
    r.objectName = gameObject.Name();
    r.position = position;
    // The listener's master volume is not included in this figure.
    r.volume = volume * volumeScale;
    r.pitch = pitch;
    r.spatialBlend = spatialBlend;
    r.loop = kind != AudioPlayKind::OneShot && loop;
    // A snapshot taken at the start; later mutes or pauses do not alter the record.
    r.audible = !mute && (ignoreListenerPause || !AudioListener::Pause());
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    AudioClip* c = clip.Get();
    if (!c) return;
    playing_ = true;
    clipEnd_ = EndOf(*c);
    Record(*c, AudioPlayKind::Play, 1, transform.Position());
}

void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!oneShot) {
        Log::Warning(fmt::format("AudioSource.PlayOneShot on \"{}\": no clip", gameObject.Path()));
        return;
    }
    // Overlapping one-shots share one end time, the latest: if one ends at 15, a shorter one
    // ending at 13 must not cut it short.
    oneShotEnd_ = std::max(oneShotEnd_, EndOf(*oneShot));
    Record(*oneShot, AudioPlayKind::OneShot, volumeScale, transform.Position());
}

void AudioSource::Stop() {
    playing_ = false;
    // Zero means no one-shot, which IsPlaying tests for.
    oneShotEnd_ = 0;
}

bool AudioSource::IsPlaying() const {
    if (!playing_ && oneShotEnd_ == 0) return false;
    double now = Time::GameTime() + kEndSlack;
    // playing_ stays set after a clip runs out, and loop is read live: switching it on then makes
    // the source count as playing again.
    return (playing_ && (loop || now < clipEnd_)) || now < oneShotEnd_;
}

bool AudioSource::IsAudible() const {
    return IsPlaying() && !mute && (ignoreListenerPause || !AudioListener::Pause());
}

namespace {
// The sources of the clips played at a point: one is played again once its clip has ended, so a fight
// full of shots and cries makes no objects once as many have sounded at once as ever will.
struct PointSources {
    std::vector<Ref<AudioSource>> sources;
};

AudioSource& PointSource() {
    auto& sources = CurrentState<PointSources>().sources;
    for (const Ref<AudioSource>& r : sources)
        if (AudioSource* s = r.Get(); s && s->IsActiveAndEnabled() && !s->IsPlaying()) return *s;
    std::erase_if(sources, [](const Ref<AudioSource>& r) { return !r; }); // gone with their scene
    GameObject& holder = Engine::Current().CreateObject("One shot audio");
    auto& source = holder.AddComponent<AudioSource>();
    // Otherwise disabling and re-enabling the holder would replay the last clip through OnEnable.
    source.playOnAwake = false;
    sources.push_back(&source);
    return source;
}
} // namespace

void AudioSource::PreparePointSources(int count) {
    std::vector<AudioSource*> made;
    for (int i = 0; i < count; ++i) {
        AudioSource& s = PointSource();
        // PointSource returns the first idle source, so without this mark each pass would get the
        // same one. With one idle source and a count of 3, that one is reused and two are made.
        s.playing_ = true; // held while the others are found
        s.clipEnd_ = std::numeric_limits<double>::infinity();
        made.push_back(&s);
    }
    for (AudioSource* s : made)
        s->playing_ = false;
}

AudioSource* AudioSource::PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume, float spatialBlend,
                                          float pitch, float minDistance, float maxDistance) {
    if (!clip) return nullptr;
    AudioSource& source = PointSource();
    // The source may carry settings from its previous use, so each one is set again here.
    source.transform.SetPosition(position);
    source.loop = false;
    source.mute = false;
    source.ignoreListenerPause = false;
    source.oneShotEnd_ = 0;
    source.clip = clip;
    source.volume = volume;
    source.spatialBlend = spatialBlend;
    source.pitch = pitch;
    source.minDistance = minDistance;
    source.maxDistance = maxDistance;
    source.playing_ = true;
    // Must follow the assignments above: EndOf reads the pitch, and Record copies the volume,
    // pitch and blend.
    source.clipEnd_ = source.EndOf(*clip);
    source.Record(*clip, AudioPlayKind::AtPoint, 1, position);
    return &source;
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

// Progress is not kept: a source enabled again starts its clip from the beginning, or stays silent
// without playOnAwake.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("mute", &AudioSource::mute)
        .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
        .Method("Play", &AudioSource::Play)
        .Method("Stop", &AudioSource::Stop)
        .Setter<AudioClip*>("PlayOneShot", [](AudioSource& s, AudioClip* c) { s.PlayOneShot(c); })
        .Setter<AudioClip*>("clip", [](AudioSource& s, AudioClip* c) { s.clip = c; })
        .Setter<float>("volume", [](AudioSource& s, float v) { s.volume = v; })
        .Setter<bool>("mute", [](AudioSource& s, bool on) { s.mute = on; });
}

} // namespace engine
