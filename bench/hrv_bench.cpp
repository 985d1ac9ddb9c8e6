// Cost of the heart-rate variability analysis alone over 200,000 beats of
// 48 h: the NN chain while the beats pass, then at the end the time-domain
// values, the triangular index and TINN, and the spectra of the whole
// recording, both periods, every hour and every 5-minute window
// (3 + 48 + 576 spectra).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/analyses/THRVAnalysis.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/TestTypeLabels.h"

namespace {

constexpr int kBeatCount = 200000;
constexpr int kHours = 48;
constexpr int kNormalId = 1;
constexpr int kVentricularId = 2;

// Two classes, N and V, looked up by id; nothing else is used by the run.
void addTwoClasses(MemoryBeatClassification& classification) {
    classification.createClass(kNormalId)->setLabel(TBeatClassification::NORMAL, "");
    classification.createClass(kVentricularId)->setLabel(TBeatClassification::VENTRICULAR, "");
}

// About 0.864 s per beat with jitter and a slow swing, one beat in 50 ventricular.
std::vector<TBeat> makeBeats() {
    std::mt19937 random(48);
    std::normal_distribution<double> jitter(0.0, 0.04);
    std::bernoulli_distribution ectopic(0.02);
    std::vector<TBeat> beats(kBeatCount);
    double time = 0.5;
    for (int i = 0; i < kBeatCount; ++i) {
        const double rr = 0.864 + 0.08 * std::sin(i / 40.0) + jitter(random);
        time += rr;
        beats[i].time = time;
        beats[i].setValue(TBeat::RR, rr);
        beats[i].classId = ectopic(random) ? kVentricularId : kNormalId;
    }
    return beats;
}

void BM_HrvRun(benchmark::State& state) {
    useTestTypeLabels();
    MemoryBeatClassification classes(nullptr, nullptr);
    addTwoClasses(classes);
    const std::vector<TBeat> beats = makeBeats();
    THRVAnalysis hrv(5400, 27000, 48600, 70200);
    hrv.setHours(kHours);
    hrv.setClassification(&classes);
    for (auto _ : state) {
        hrv.begin();
        for (const TBeat& beat : beats) hrv.processBeat(beat);
        hrv.end();
        benchmark::DoNotOptimize(hrv.getResult("TOTAL_POWER"));
    }
    state.SetItemsProcessed(state.iterations() * kBeatCount);
}

}  // namespace

BENCHMARK(BM_HrvRun)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
