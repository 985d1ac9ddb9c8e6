// Cost of filling a median group trend as an analysis run does: one value per
// beat, 200,000 beats (about 48 h of rhythm), in time order, with the group
// value read back afterwards. The group shapes are those the analyses use.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "model/TMedianGroupTrend.h"

namespace {

constexpr int beatCount = 200000;
constexpr double recordingSeconds = 48.0 * 3600.0;

struct Beat {
    double time;
    double value;
};

// Beat times spread evenly over 48 h; RR-like values with jitter.
std::vector<Beat> makeBeats() {
    std::mt19937 random(2024);
    std::normal_distribution<double> rr(0.85, 0.12);
    std::vector<Beat> beats(beatCount);
    for (int i = 0; i < beatCount; ++i) {
        beats[i] = {i * recordingSeconds / beatCount, rr(random)};
    }
    return beats;
}

// range(0): group interval in seconds; 0 puts every value in one group.
void BM_MedianGroupTrendFill(benchmark::State& state) {
    const std::vector<Beat> beats = makeBeats();
    const double interval =
        state.range(0) > 0 ? static_cast<double>(state.range(0)) : recordingSeconds;
    const auto groupCount = static_cast<std::uint32_t>(recordingSeconds / interval);
    TMedianGroupTrend trend(0, "");
    for (auto _ : state) {
        trend.setup(interval, groupCount);
        for (const Beat& beat : beats) {
            trend.add(beat.time, beat.value);
        }
        double sum = 0.0;
        for (int g = 0; g < trend.getCount(); ++g) {
            sum += trend.getValue(g);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * beatCount);
    state.counters["groups"] = groupCount;
}

}  // namespace

BENCHMARK(BM_MedianGroupTrendFill)
    ->ArgName("interval_s")
    ->Arg(0)
    ->Arg(3600)
    ->Arg(300)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
