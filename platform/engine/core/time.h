#pragma once
// The engine clock as game code reads it. Game time follows the time scale; real time does not.

namespace engine {

class Time {
public:
    /// Game time since start, in seconds.
    static double GameTime();
    /// This frame's game time step (the physics step inside FixedUpdate).
    static float DeltaTime();
    static float UnscaledDeltaTime();
    /// Mean of the last few scaled frame times.
    static float SmoothDeltaTime();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    /// Real time since start, in seconds.
    static double RealTime();
    static long FrameCount();
    static bool InFixedStep();
};

} // namespace engine
