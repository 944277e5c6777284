// Time: the clock of the current runtime, advanced only by Runtime::Tick. Each frame the host
// passes the real seconds since the last one; game (scaled) time advances by that times the time
// scale, capped at maximumDeltaTime, and fixed steps of fixedDeltaTime catch up with it. Without a
// runtime every reader returns its default.
#pragma once

namespace velmora {

class Time {
public:
    // Scaled seconds of this frame; inside FixedUpdate, the fixed step.
    static float deltaTime();
    // Real seconds of this frame.
    static float unscaledDeltaTime();
    // Game seconds since start-up at the start of this frame; inside FixedUpdate, the fixed time.
    static double time();
    static double unscaledTime();
    // Real seconds of the clock since start-up.
    static double realtimeSinceStartup();
    // Game seconds at the current (or last) fixed step.
    static double fixedTime();

    static float timeScale();
    // Clamped to [0, 100]; 0 pauses game time (and WaitForSeconds) while real time goes on.
    static void SetTimeScale(float scale);

    static float fixedDeltaTime();
    // At least 0.0001 s.
    static void SetFixedDeltaTime(float seconds);
    // The most game time one frame may advance (default 1/3 s); at least 0.0001 s.
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    static bool inFixedTimeStep();
    // Frames started since start-up (1 during the first Tick).
    static int frameCount();
};

}  // namespace velmora
