#pragma once
// Timer: a countdown for missions against the clock. Each time its object is enabled it counts whole
// seconds of game time down from LevelTime, shows them as minutes and seconds, and raises OnComplete
// when the time is up.

#include <string>

#include "game/framework/kv_behaviour.h"
#include "platform/engine/core/scene_event.h"
#include "platform/engine/ui/graphics.h"

class Timer : public Kv::Kv_Behaviour {
public:
    engine::Ref<engine::Text> TimeDisplay;
    /// Seconds.
    int LevelTime = 0;
    /// Raised when the time is up; may be empty.
    engine::SceneEvent OnComplete;

    /// Starts a new countdown (ending one a re-enabled behaviour still runs).
    void OnEnable() override;

    /// "0" + minutes + ":" + two-digit seconds: 125 gives "02:05".
    static std::string Format(int seconds);

    static void Reflect(engine::TypeBuilder<Timer>& t);

private:
    engine::Routine Countdown(int remaining);
    engine::RoutineHandle countdown_;
};
