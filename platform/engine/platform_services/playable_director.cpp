/*
 * Runs a clock: while state_ is Playing, Update adds the frame's time to time_ and applies the
 * wrap mode once duration is reached. Enabling may start it through Play, and disabling ends it
 * through Stop. The end of the timeline under None goes through Stop too, so the stopped event is
 * raised in one place.
 */
#include "platform/engine/platform_services/playable_director.h"

#include <cmath>

#include "platform/engine/core/time.h"

namespace engine {

void PlayableDirector::Play() {
    time_ = 0;
    state_ = PlayState::Playing;
}

void PlayableDirector::Stop() {
    // Read before the fields are reset. A director paused at 1.5 seconds still counts, while one
    // already stopped at 0 does not, so disabling it after its natural end raises no second event.
    bool wasPlaying = state_ == PlayState::Playing || time_ > 0;
    time_ = 0;
    state_ = PlayState::Paused;
    // Raised last, so listeners see a paused director at time 0 and a Play() call made by one of
    // them is not overwritten.
    if (wasPlaying) stopped.Invoke();
}

void PlayableDirector::Pause() { state_ = PlayState::Paused; }
void PlayableDirector::Resume() { state_ = PlayState::Playing; }

void PlayableDirector::OnEnable() {
    if (playOnAwake) Play();
}

void PlayableDirector::OnDisable() { Stop(); }

void PlayableDirector::Update() {
    if (state_ != PlayState::Playing) return;
    time_ += engine::Time::DeltaTime();
    if (time_ < duration) return;
    switch (extrapolationMode) {
    // The state stays Playing, so this clamp repeats each frame and no event is raised.
    case DirectorWrapMode::Hold: time_ = duration; break;
    // The overshoot carries over: with duration 2, a time of 2.1 becomes 0.1. A zero duration has
    // no remainder to take, so it restarts at 0.
    case DirectorWrapMode::Loop: time_ = duration > 0 ? std::fmod(time_, static_cast<double>(duration)) : 0; break;
    case DirectorWrapMode::None: Stop(); break;
    }
}

void PlayableDirector::Reflect(TypeBuilder<PlayableDirector>& t) {
    t.Field("duration", &PlayableDirector::duration)
        .Field("playOnAwake", &PlayableDirector::playOnAwake)
        .Field("extrapolationMode", &PlayableDirector::extrapolationMode)
        .Field("stopped", &PlayableDirector::stopped)
        .Method("Play", &PlayableDirector::Play)
        .Method("Stop", &PlayableDirector::Stop)
        .Method("Pause", &PlayableDirector::Pause)
        .Method("Resume", &PlayableDirector::Resume)
        .Setter<float>("time", [](PlayableDirector& d, float seconds) { d.SetTime(seconds); });
}

} // namespace engine
