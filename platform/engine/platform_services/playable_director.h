#pragma once
// The timeline player. There is no timeline content here: a director plays a timeline of `duration`
// seconds in game time and tells when it stops; what the timeline does is up to the listeners.

#include "platform/engine/core/component.h"
#include "platform/engine/core/reflection.h"
#include "platform/engine/core/scene_event.h"

namespace engine {

enum class PlayState { Paused, Playing };
/// What happens at the end: Hold keeps playing on the last moment, Loop starts over, None stops.
enum class DirectorWrapMode { Hold, Loop, None };

/// Plays a timeline of `duration` seconds.
class PlayableDirector : public Behaviour {
public:
    /// Length of the timeline in seconds.
    float duration = 0;
    /// Starts playing each time it is enabled (an object activated again plays its timeline again).
    bool playOnAwake = true;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    /// Raised when playback stops: at the end (wrap mode None), by Stop() or when disabled.
    SceneEvent stopped;

    /// Plays from the start.
    void Play();
    /// Stops and rewinds to the start.
    void Stop();
    /// Holds at the current time.
    void Pause();
    /// Goes on from the current time.
    void Resume();

    /// Seconds into the timeline.
    double Time() const { return time_; }
    void SetTime(double seconds) { time_ = seconds < 0 ? 0 : seconds; }
    PlayState State() const { return state_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(TypeBuilder<PlayableDirector>& t);

private:
    double time_ = 0;
    PlayState state_ = PlayState::Paused;
};

} // namespace engine
