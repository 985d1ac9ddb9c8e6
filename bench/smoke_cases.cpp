// Cases that a smoke run of a benchmark must fail, and one it must pass,
// for the test of scripts/bench_smoke: each is run alone by its filter.

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_Figures(benchmark::State& state) {
    int sum = 0;
    for (auto _ : state) benchmark::DoNotOptimize(sum += 1);
}

void BM_SkipsWithError(benchmark::State& state) {
    for (auto _ : state) {
        state.SkipWithError("read error");
        break;
    }
}

// Ends the program before its figures are printed, with status 0.
void BM_EndsQuietly(benchmark::State& state) {
    for (auto _ : state) std::exit(0);
}

void BM_EndsWithFailure(benchmark::State& state) {
    for (auto _ : state) std::exit(3);
}

}  // namespace

BENCHMARK(BM_Figures);
BENCHMARK(BM_SkipsWithError);
BENCHMARK(BM_EndsQuietly);
BENCHMARK(BM_EndsWithFailure);

BENCHMARK_MAIN();
