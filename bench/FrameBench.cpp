// Whole frames of a headless world: per-frame calls, timed routines and
// every-frame routines, each frame timed on its own so the tail shows.
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <coroutine>
#include <memory>
#include <numeric>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmupFrames = 60;
constexpr int kMeasuredFrames = 600;

// Moves by its velocity every frame.
struct Mover : Behaviour {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{1.0f, 0.0f, 0.5f};
    void Update() override { position += velocity * Time::DeltaTime(); }
};

// Takes a step each time its wait ends, forever.
struct Wanderer : Behaviour {
    glm::vec3 position{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
    Routine Wander(float wait) {
        for (;;) {
            co_await WaitForSeconds{wait};
            position += heading * wait;
            heading = glm::vec3(-heading.z, heading.y, heading.x);
        }
    }
};

// Does a little work every frame, forever.
struct Ticker : Behaviour {
    glm::vec3 position{0.0f};
    Routine Tick() {
        for (;;) {
            co_await NextFrame{};
            position.x += 0.5f;
        }
    }
};

void AddMovers(int count) {
    for (int i = 0; i < count; ++i) {
        auto* m = GameObject::Create("Mover")->AddComponent<Mover>();
        m->velocity = glm::vec3(float(i % 7), 0.0f, float(i % 5));
    }
}

// Waits from 0.25 s to 0.47 s, spread evenly over the routines.
void AddWanderers(int count) {
    for (int i = 0; i < count; ++i) {
        auto* w = GameObject::Create("Wanderer")->AddComponent<Wanderer>();
        float wait = 0.25f + 0.22f * float(i) / float(std::max(count - 1, 1));
        w->StartRoutine(w->Wander(wait));
    }
}

void AddTickers(int count) {
    for (int i = 0; i < count; ++i) {
        auto* t = GameObject::Create("Ticker")->AddComponent<Ticker>();
        t->StartRoutine(t->Tick());
    }
}

// 60 warm-up frames, then 600 frames timed one by one; the iteration time is
// the sum of the measured frames. Returns the mean frame time in ms.
double RunFrames(benchmark::State& state, World& world) {
    std::vector<double> ms;
    ms.reserve(kMeasuredFrames);
    for (auto _ : state) {
        for (int i = 0; i < kWarmupFrames; ++i)
            world.Step(kFrame);
        ms.clear();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            auto start = std::chrono::steady_clock::now();
            world.Step(kFrame);
            auto end = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        state.SetIterationTime(std::accumulate(ms.begin(), ms.end(), 0.0) / 1e3);
    }
    double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    std::sort(ms.begin(), ms.end());
    size_t rank = size_t(std::ceil(0.99 * double(ms.size()))) - 1;
    state.counters["mean_ms"] = mean;
    state.counters["p99_ms"] = ms[rank];
    state.counters["max_ms"] = ms.back();
    return mean;
}

// Run at 10,000 and 100,000; compare with BM_BareUpdates of the same count.
void BM_FrameUpdates(benchmark::State& state) {
    World world;
    AddMovers(int(state.range(0)));
    RunFrames(state, world);
}

// The work of the movers' Update as a plain loop over separately allocated
// objects with a virtual call each: the floor the engine's pass is held to.
struct BareMover {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{1.0f, 0.0f, 0.5f};
    virtual ~BareMover() = default;
    virtual void Update(float dt) { position += velocity * dt; }
};

void RunBare(benchmark::State& state, int count, void (*frame)(std::vector<std::unique_ptr<BareMover>>&)) {
    std::vector<std::unique_ptr<BareMover>> movers;
    for (int i = 0; i < count; ++i) {
        movers.push_back(std::make_unique<BareMover>());
        movers.back()->velocity = glm::vec3(float(i % 7), 0.0f, float(i % 5));
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < kWarmupFrames; ++i)
            frame(movers);
        ms.clear();
        for (int i = 0; i < kMeasuredFrames; ++i) {
            auto start = std::chrono::steady_clock::now();
            frame(movers);
            auto end = std::chrono::steady_clock::now();
            ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        state.SetIterationTime(std::accumulate(ms.begin(), ms.end(), 0.0) / 1e3);
    }
    state.counters["mean_ms"] = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    benchmark::DoNotOptimize(movers.front()->position);
}

void BM_BareUpdates(benchmark::State& state) {
    RunBare(state, int(state.range(0)), [](std::vector<std::unique_ptr<BareMover>>& movers) {
        for (auto& m : movers)
            m->Update(float(kFrame));
    });
}

// Every-frame routines' work as coroutines resumed by a plain loop, with no
// scheduler: the floor the routine pass is held to.
struct BareTask {
    struct promise_type {
        BareTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};

BareTask BareTick(glm::vec3& position) {
    for (;;) {
        co_await std::suspend_always{};
        position.x += 0.5f;
    }
}

void BM_BareTicks(benchmark::State& state) {
    int count = int(state.range(0));
    std::vector<glm::vec3> positions(size_t(count), glm::vec3(0.0f));
    std::vector<std::coroutine_handle<>> ticks;
    for (glm::vec3& p : positions) {
        ticks.push_back(BareTick(p).handle);
        ticks.back().resume();
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (int i = 0; i < kWarmupFrames + kMeasuredFrames; ++i) {
            auto start = std::chrono::steady_clock::now();
            for (std::coroutine_handle<> h : ticks)
                h.resume();
            auto end = std::chrono::steady_clock::now();
            if (i >= kWarmupFrames)
                ms.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        state.SetIterationTime(std::accumulate(ms.begin(), ms.end(), 0.0) / 1e3);
    }
    double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / double(ms.size());
    state.counters["mean_ms"] = mean;
    state.counters["ns_per_routine"] = mean * 1e6 / double(count);
    for (std::coroutine_handle<> h : ticks)
        h.destroy();
    benchmark::DoNotOptimize(positions.front());
}

void BM_FrameRoutines10k(benchmark::State& state) {
    World world;
    AddWanderers(10000);
    RunFrames(state, world);
}

void BM_FrameCombo10k(benchmark::State& state) {
    World world;
    AddMovers(10000);
    AddWanderers(10000);
    RunFrames(state, world);
}

// Run at 1,000 and 10,000: the cost per routine should not change.
void BM_FrameEveryFrameRoutines10k(benchmark::State& state) {
    World world;
    int count = int(state.range(0));
    AddTickers(count);
    double mean = RunFrames(state, world);
    state.counters["ns_per_routine"] = mean * 1e6 / double(count);
}

} // namespace

BENCHMARK(BM_BareUpdates)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameUpdates)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareTicks)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRoutines10k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameCombo10k)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameEveryFrameRoutines10k)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
