#pragma once

#include <cstdint>

namespace engine {

// The clock of the current world, read once per frame: every routine and
// delayed call of a frame sees the same values.
struct TimeState {
    double time = 0.0;      // game time since start
    double realtime = 0.0;  // unscaled time since start
    double fixedTime = 0.0; // game time of the last physics step
    float deltaTime = 0.0f; // game time of this frame (the fixed step inside a physics step)
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    uint64_t frameCount = 0;
    int targetFrameRate = -1;
    bool inFixedStep = false;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale();
    static void SetTimeScale(float scale);
    static double GameTime();
    static double RealtimeSinceStartup();
    static uint64_t FrameCount();
    static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
};

} // namespace engine
