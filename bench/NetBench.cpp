// Web GET round trips on 127.0.0.1: from the request on the main thread to
// its result handed back through the main-thread queue, the world stepped
// as a game would while it waits.
#include "engine/core/World.h"
#include "engine/net/Web.h"
#include "support/LocalHttpServer.h"

#include <benchmark/benchmark.h>

namespace {

void BM_WebGetToMemory(benchmark::State& state) {
    testing_support::LocalHttpServer server;
    server.Route("/body",
                 testing_support::LocalHttpServer::Reply::Text(std::string(size_t(state.range(0)), 'x')));
    engine::World world;
    const std::string url = server.Url("/body");
    for (auto _ : state) {
        engine::WebRequest r = engine::Web::Get(url);
        while (!r.IsDone())
            world.Step(1.0 / 60.0);
        if (!r.Result().Ok())
            state.SkipWithError(r.Result().errorText.c_str());
        benchmark::DoNotOptimize(r.Result().body.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WebGetToMemory)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
