// Costs of single engine operations, and the memory an object or a waiting
// routine takes. The memory benchmarks are registered first so that they see
// a fresh object table; run them on their own for figures that compare.
#include "engine/core/DelayedCallQueue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

using namespace engine;

// Counts what operator new (aligned or not) is asked for while a measurement
// is open.
namespace {
bool gCounting = false;
size_t gAllocs = 0;
size_t gAllocBytes = 0;

void* Allocate(size_t size) {
    if (gCounting) {
        ++gAllocs;
        gAllocBytes += size;
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new(size_t size) {
    return Allocate(size);
}
void* operator new(size_t size, std::align_val_t alignment) {
    if (gCounting) {
        ++gAllocs;
        gAllocBytes += size;
    }
    size_t a = size_t(alignment);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void* operator new[](size_t size) {
    return Allocate(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCount = 10000;

// Heap bytes in use: small blocks plus the ones malloc maps on their own.
size_t HeapInUse() {
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Resident set size from /proc/self/statm.
size_t Resident() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return size_t(resident) * size_t(sysconf(_SC_PAGESIZE));
}

// Freed memory goes back to the system first, so that the resident size
// grows with what the measurement touches.
struct Measure {
    size_t heap = (malloc_trim(0), HeapInUse());
    size_t resident = Resident();
    Measure() {
        gAllocs = gAllocBytes = 0;
        gCounting = true;
    }
    void Report(benchmark::State& state, size_t count) {
        gCounting = false;
        auto per = [&](double v) { return v / double(count); };
        state.counters["heap_bytes_per"] = per(double(HeapInUse()) - double(heap));
        state.counters["rss_bytes_per"] = per(double(Resident()) - double(resident));
        state.counters["allocs_per"] = per(double(gAllocs));
        state.counters["requested_bytes_per"] = per(double(gAllocBytes));
    }
};

// A behaviour with a per-frame call and no fields of its own.
struct Spinner : Behaviour {
    void Update() override {}
};

struct Waiter : Behaviour {
    Routine Wait(float seconds) {
        for (;;)
            co_await WaitForSeconds{seconds};
    }
    Routine Instant() {
        ++finished;
        co_return;
    }
    int finished = 0;
};

struct Pinger : Behaviour {
    void Ping() { ++pings; }
    int pings = 0;
};

// Objects with a transform and one behaviour, after the frame that starts them.
void BM_MemoryPerObject(benchmark::State& state) {
    for (auto _ : state) {
        World world;
        Measure m;
        for (int i = 0; i < kCount; ++i)
            GameObject::Create("GameObject")->AddComponent<Spinner>();
        world.Step(kFrame);
        m.Report(state, kCount);
        // One more, for the allocations of a single object alone.
        Measure one;
        GameObject::Create("GameObject")->AddComponent<Spinner>();
        gCounting = false;
        state.counters["allocs_one"] = double(gAllocs);
        state.counters["requested_bytes_one"] = double(gAllocBytes);
    }
    state.counters["sizeof_GameObject"] = sizeof(GameObject);
    state.counters["sizeof_Transform"] = sizeof(Transform);
    state.counters["sizeof_Behaviour"] = sizeof(Behaviour);
    state.counters["sizeof_Spinner"] = sizeof(Spinner);
}

// Routines waiting on WaitForSeconds, all on one behaviour.
void BM_MemoryPerRoutine(benchmark::State& state) {
    for (auto _ : state) {
        World world;
        auto* host = GameObject::Create("Host")->AddComponent<Waiter>();
        world.Step(kFrame);
        std::vector<RoutineId> ids;
        ids.reserve(kCount);
        Measure m;
        for (int i = 0; i < kCount; ++i)
            ids.push_back(host->StartRoutine(host->Wait(0.25f + 0.22f * float(i) / float(kCount - 1))));
        m.Report(state, kCount);
        // One more into a freed slot: the routine's own frame alone.
        host->StopRoutine(ids.back());
        Measure one;
        host->StartRoutine(host->Wait(0.3f));
        gCounting = false;
        state.counters["allocs_one"] = double(gAllocs);
        state.counters["requested_bytes_one"] = double(gAllocBytes);
    }
}

// Schedules kCount delayed calls spread over half a second, then steps until
// all ran; the time is divided among the calls.
void BM_DelayedCalls(benchmark::State& state) {
    World world;
    std::vector<Pinger*> pingers;
    for (int i = 0; i < kCount / 10; ++i)
        pingers.push_back(GameObject::Create("Pinger")->AddComponent<Pinger>());
    world.Step(kFrame);
    size_t calls = 0;
    double seconds = 0.0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCount; ++i)
            pingers[size_t(i) % pingers.size()]->Invoke(&Pinger::Ping, float(i % 31) * float(kFrame));
        int steps = 0;
        while (world.DelayedCalls().Pending() > 0 && steps++ < 1000)
            world.Step(kFrame);
        auto end = std::chrono::steady_clock::now();
        double elapsed = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        calls += kCount;
    }
    int pings = 0;
    for (Pinger* p : pingers)
        pings += p->pings;
    if (size_t(pings) != calls)
        state.SkipWithError("not every delayed call ran");
    state.counters["ns_per_call"] = seconds * 1e9 / double(calls);
}

// One Ref::Get of 10,000 live objects, visited in a shuffled order.
void BM_RefResolve(benchmark::State& state) {
    World world;
    std::vector<Ref<Spinner>> refs;
    for (int i = 0; i < kCount; ++i)
        refs.emplace_back(GameObject::Create("GameObject")->AddComponent<Spinner>());
    std::shuffle(refs.begin(), refs.end(), std::mt19937(7));
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(refs[i].Get());
        if (++i == refs.size())
            i = 0;
    }
}

// Starting a routine that ends before its first wait.
void BM_RoutineStartFinish(benchmark::State& state) {
    World world;
    auto* host = GameObject::Create("Host")->AddComponent<Waiter>();
    world.Step(kFrame);
    for (auto _ : state)
        benchmark::DoNotOptimize(host->StartRoutine(host->Instant()));
    if (world.Routines().Count() != 0 || host->finished == 0)
        state.SkipWithError("routines did not finish");
}

// A service of its type, by the current world, as the engine's modules find
// theirs, with a dozen others made before it.
template <int N>
struct Registry {
    int entries = N;
};

template <int... N>
void MakeRegistries(World& world, std::integer_sequence<int, N...>) {
    (world.Service<Registry<N>>(), ...);
}

void BM_ServiceLookup(benchmark::State& state) {
    World world;
    MakeRegistries(world, std::make_integer_sequence<int, 12>());
    for (auto _ : state)
        benchmark::DoNotOptimize(&World::Current().Service<Registry<7>>());
}

} // namespace

BENCHMARK(BM_MemoryPerObject)->Iterations(1);
BENCHMARK(BM_MemoryPerRoutine)->Iterations(1);
BENCHMARK(BM_DelayedCalls)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefResolve);
BENCHMARK(BM_RoutineStartFinish);
BENCHMARK(BM_ServiceLookup);

BENCHMARK_MAIN();
