/*
 * Runs a restartable countdown as a coroutine that rewrites the text once a second and then raises
 * the completion event.
 */
#include "game/flow/timer.h"

#include <fmt/format.h>

void Timer::OnEnable() {
    // Deactivating the object stops a countdown, disabling only the behaviour does not: never run two.
    if (countdown_) StopCoroutine(countdown_);
    countdown_ = StartCoroutine(Countdown(LevelTime));
}

std::string Timer::Format(int seconds) {
    const int rest = seconds % 60;
    return fmt::format("0{}:{}{}", seconds / 60, rest < 10 ? "0" : "", rest);
}

// A start of 3 shows 00:02 and 00:01 for a second each, then completes; 1 or less completes
// without a wait.
engine::Routine Timer::Countdown(int remaining) {
    while (remaining > 1) {
        --remaining;
        TimeDisplay->text = Format(remaining);
        co_await engine::WaitForSeconds{1};
    }
    OnComplete.Invoke();
    TimeDisplay->text.clear();
}

void Timer::Reflect(engine::TypeBuilder<Timer>& t) {
    t.Field("TimeDisplay", &Timer::TimeDisplay)
        .Field("LevelTime", &Timer::LevelTime)
        .Field("OnComplete", &Timer::OnComplete);
}
