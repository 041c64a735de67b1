/*
 * Reads and sets the clock of the current engine. Nothing is stored here, so each call works on
 * whichever engine is current at that moment.
 */
#include "platform/engine/core/time.h"

#include "platform/engine/core/engine.h"

namespace engine {

namespace {
Clock& C() { return Engine::Current().GetClock(); }
} // namespace

double Time::GameTime() { return C().time; }
float Time::DeltaTime() { return C().inFixedStep ? C().fixedDeltaTime : C().deltaTime; }
float Time::UnscaledDeltaTime() { return C().unscaledDeltaTime; }
float Time::SmoothDeltaTime() { return C().smoothDeltaTime; }
float Time::TimeScale() { return C().timeScale; }
// A negative scale is stored as 0: -0.5 becomes 0.
void Time::SetTimeScale(float scale) { C().timeScale = scale < 0 ? 0 : scale; }
float Time::FixedDeltaTime() { return C().fixedDeltaTime; }
// Zero, negative and NaN input all fail the comparison and store 0.0001.
void Time::SetFixedDeltaTime(float seconds) { C().fixedDeltaTime = seconds > 0.0001f ? seconds : 0.0001f; }
float Time::MaximumDeltaTime() { return C().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) { C().maximumDeltaTime = seconds; }
double Time::RealTime() { return C().realTime; }
long Time::FrameCount() { return C().frameCount; }
bool Time::InFixedStep() { return C().inFixedStep; }

} // namespace engine
