#pragma once
// Logical sound. A source plays its clip for the clip's length in game time, divided by the pitch (a
// pitch of 0 holds it); a looping one plays until stopped. The listener pause silences every source
// except those ignoring it: a sound started during the pause is logged as silenced, and IsAudible() of a
// playing source turns false while the pause lasts. Disabling a source or deactivating its object stops
// it. Listener pause and the log are process-wide.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/assets/asset_types.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/math/math.h"

namespace engine {

enum class AudioPlayKind { Play, OneShot, AtPoint };

/// One entry of the play log.
struct AudioPlayRecord {
    std::string clip;        ///< the clip's name
    std::string voice;       ///< the clip's voice, or its name when it has none
    double time = 0;         ///< game time of the play
    AudioPlayKind kind = AudioPlayKind::Play;
    ObjectId source;         ///< the source that played it (for AtPoint, the temporary one)
    std::string objectName;  ///< the source's object
    Vector3 position{0, 0, 0}; ///< the source's world position, or the point
    float volume = 1;        ///< the source's volume times the one-shot's scale
    float pitch = 1;
    float spatialBlend = 0;
    bool loop = false;
    bool audible = true;     ///< false: muted, or silenced by the listener pause
};

/// The process-wide play log.
class AudioLog {
public:
    static const std::vector<AudioPlayRecord>& Records();
    /// How many plays of the clip are logged.
    static int Count(std::string_view clip);
    static void Clear();
    /// Records ever logged (Clear and the capacity do not lower it): a reader that keeps the last total
    /// finds the new ones at the end of Records().
    static std::uint64_t Total();
    /// The log keeps at most this many records, dropping the oldest half when full.
    static constexpr std::size_t kCapacity = 4096;
};

/// The ears of the scene; the pause and volume it holds are global.
class AudioListener : public Behaviour {
public:
    /// Pauses or resumes every source except those ignoring the pause.
    static void SetPause(bool paused);
    /// Whether the listener is paused.
    static bool Pause();
    /// Master volume, 0 to 1.
    static float Volume();
    static void SetVolume(float volume);

    static void Reflect(TypeBuilder<AudioListener>& t);
};

/// Plays clips, logically (see the header comment).
class AudioSource : public Behaviour {
public:
    Ref<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    /// Plays the clip each time the source is enabled.
    bool playOnAwake = true;
    /// 0: flat (2-D), 1: fully placed in the world (3-D).
    float spatialBlend = 0;
    float minDistance = 1;
    float maxDistance = 500;
    bool mute = false;
    /// Plays on through the listener pause (the pause menu's own sounds).
    bool ignoreListenerPause = false;

    /// Plays the clip from the start; a disabled source or one without a clip plays nothing.
    void Play();
    /// Plays a clip over whatever is playing, at volumeScale times the source's volume.
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
    /// Stops the clip and every one-shot.
    void Stop();
    /// The clip or a one-shot is still sounding.
    bool IsPlaying() const;
    /// Playing, not muted, and not silenced by the listener pause.
    bool IsAudible() const;

    /// A source of the engine's own ("One shot audio", in the current scene) plays the clip at the point;
    /// it plays another once the clip has ended. nullptr without a clip.
    static AudioSource* PlayClipAtPoint(AudioClip* clip, Vector3 position, float volume = 1,
                                        float spatialBlend = 1, float pitch = 1, float minDistance = 1,
                                        float maxDistance = 500);
    /// Makes sure that many point sources are free to play at once (a level's load).
    static void PreparePointSources(int count);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(TypeBuilder<AudioSource>& t);

private:
    double EndOf(const AudioClip& c) const;
    bool CanPlay(std::string_view what) const;
    void Record(const AudioClip& c, AudioPlayKind kind, float volumeScale, Vector3 position) const;

    bool playing_ = false;
    double clipEnd_ = 0;    ///< game time the clip ends (ignored while looping)
    double oneShotEnd_ = 0; ///< game time the last one-shot ends
};

} // namespace engine
