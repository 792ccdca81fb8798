/*
 * Advances the clock and runs one frame in a fixed order: posted work, input, starts, fixed steps,
 * updates, routines, delayed calls, the later phases, and last the end-of-frame cleanup. RunFor
 * and RunUntil repeat Step against real time, while the game itself runs on scaled time.
 */
#include "engine/core/World.h"

#include "engine/core/Behaviour.h"
#include "engine/core/DelayedCallQueue.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

// Physics steps are taken when the accumulated time reaches a step within
// this margin, so that 50 frames of 0.02 s make 50 steps.
constexpr double kStepMargin = 1e-9;

} // namespace

void World::Step(double dt) {
    TimeState& t = _time;
    dt = std::max(dt, 0.0);
    t.unscaledDeltaTime = float(dt);
    t.realtime += dt;
    // The cap comes before the scale: a dt of 0.5 with a maximum of 0.1 and a scale of 2 gives
    // 0.2, while realtime still gains 0.5.
    double scaled = std::min(dt, double(t.maximumDeltaTime)) * t.timeScale;
    t.deltaTime = float(scaled);
    t.stepDeltaTime = t.deltaTime;
    t.time += scaled;
    ++t.frameCount;
    _routines.BeginFrame(t.time, t.realtime);

    RunPosted();
    RunSystems(FramePhase::Input);
    RunStarts();

    _fixedAccumulator += scaled;
    // With a fixed step of 0.02, a scaled time of 0.05 runs two steps and leaves 0.01 for the next
    // frame. A short frame may run none.
    while (_fixedAccumulator + kStepMargin >= t.fixedDeltaTime) {
        _fixedAccumulator -= t.fixedDeltaTime;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        t.stepDeltaTime = t.fixedDeltaTime;
        RunList<FixedList>();
        RunSystems(FramePhase::Physics);
        _routines.RunFixedStep();
        t.inFixedStep = false;
        t.stepDeltaTime = t.deltaTime;
    }

    RunList<UpdateList>();
    _routines.RunDue();
    _delayed->RunDue(t.time);
    RunSystems(FramePhase::Animation);
    RunList<LateList>();
    RunSystems(FramePhase::Tween);
    RunSystems(FramePhase::Render);
    EndOfFrame();
}

// The margin of a microsecond avoids an extra frame when rounding leaves the sum just short of the
// end. dt must be above zero for the time to advance.
void World::RunFor(double seconds, double dt) {
    double end = _time.realtime + seconds;
    while (_time.realtime + kStepMargin * 1e3 < end)
        Step(dt);
}

// The condition is tested before the first frame and again after the last, so it can hold with no
// frame run at all.
bool World::RunUntil(const std::function<bool()>& condition, double timeoutSeconds, double dt) {
    double end = _time.realtime + timeoutSeconds;
    while (!condition()) {
        if (_time.realtime + kStepMargin * 1e3 >= end)
            return false;
        Step(dt);
    }
    return true;
}

void World::Post(std::function<void()> work) {
    std::lock_guard lock(_postMutex);
    _posted.push_back(std::move(work));
}

void World::RunPosted() {
    std::vector<std::function<void()>> work;
    {
        // The lock covers just the swap. Work runs outside it and may itself call Post, which then
        // waits for the next frame.
        std::lock_guard lock(_postMutex);
        work.swap(_posted);
    }
    for (auto& w : work) {
        try {
            w();
        } catch (const std::exception& e) {
            Log::Error("World: posted work failed: {}", e.what());
        }
    }
}

void World::AddSystem(FramePhase phase, std::function<void()> system) {
    _systems[size_t(phase)].push_back(std::move(system));
}

void World::RunSystems(FramePhase phase) {
    // By index: a system may add another while this runs (it runs next frame).
    auto& systems = _systems[size_t(phase)];
    for (size_t i = 0, n = systems.size(); i < n; ++i)
        systems[i]();
}

} // namespace engine
