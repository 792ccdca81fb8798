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
    float stepDeltaTime = 0.0f; // what DeltaTime() reads: deltaTime, or the fixed step inside one
};

// Frame times are sums of floating-point steps: a routine's wait, a delayed
// call or a timed destroy that is due within this margin of now is due.
inline constexpr double kDueMargin = 1e-5;

// The current world's clock. The reads are inline: behaviours make them every
// frame.
class Time {
public:
    static float DeltaTime() { return _state->stepDeltaTime; }
    static float UnscaledDeltaTime() { return _state->unscaledDeltaTime; }
    static float FixedDeltaTime() { return _state->fixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);
    static float TimeScale() { return _state->timeScale; }
    static void SetTimeScale(float scale);
    static double GameTime() { return _state->time; }
    static double RealtimeSinceStartup() { return _state->realtime; }
    static uint64_t FrameCount() { return _state->frameCount; }
    static int TargetFrameRate() { return _state->targetFrameRate; }
    static void SetTargetFrameRate(int framesPerSecond) { _state->targetFrameRate = framesPerSecond; }

private:
    friend class World;
    static inline TimeState* _state = nullptr; // the current world's, set by the world
};

} // namespace engine
