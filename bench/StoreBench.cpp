#include "engine/core/Log.h"
#include "engine/storage/KeyValueStore.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

namespace {

// Committed writes, SetInt of a rotating set of 32 keys with changing values,
// each timed on its own so the tail shows up, not only the mean. A burst of
// burst writes is followed by a pause of pauseMs (none when 0), as a game
// saves a handful of keys at once and then plays on.
void MeasureWrites(benchmark::State& state, int burst, int pauseMs) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / ("schoolday-store-bench-" + std::to_string(getpid()));
    fs::remove_all(folder);

    std::vector<double> micros;
    {
        engine::KeyValueStore store;
        if (!store.Open(folder)) {
            state.SkipWithError("the store could not open its file");
            return;
        }
        std::vector<std::string> keys;
        for (int i = 0; i < 32; ++i)
            keys.push_back("bench.key." + std::to_string(i));

        micros.reserve(1 << 20);
        int32_t value = 0;
        size_t next = 0;
        for (auto _ : state) {
            for (int i = 0; i < burst; ++i) {
                const std::string& key = keys[next];
                next = (next + 1) % keys.size();
                auto start = std::chrono::steady_clock::now();
                bool ok = store.SetInt(key, ++value);
                auto end = std::chrono::steady_clock::now();
                if (!ok) {
                    state.SkipWithError("a write failed");
                    break;
                }
                micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
            }
            if (pauseMs > 0) {
                state.PauseTiming();
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
                state.ResumeTiming();
            }
        }
    }
    fs::remove_all(folder);

    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) {
        return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))];
    };
    state.counters["writes"] = double(micros.size());
    state.counters["median_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

// Back to back, as fast as the store takes them.
void BM_StoreWrite(benchmark::State& state) {
    MeasureWrites(state, 1, 0);
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

// 32 keys at once, then a frame (16 ms) without writes.
void BM_StoreWriteBursts(benchmark::State& state) {
    MeasureWrites(state, 32, 16);
}
BENCHMARK(BM_StoreWriteBursts)->Iterations(150)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
