// A full run of every analysis over a synthetic 48 h recording of 200,000
// beats (one beat each 0.864 s), as the study's analysis run does it after an
// edit. Target: at most 0.3 s per run in Release on one core, memory
// proportional to the beats.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/analyses/TAbnormalBeatAnalysis.h"
#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/TBigeminyAnalysis.h"
#include "engine/analyses/THRVAnalysis.h"
#include "engine/analyses/THeartRateAnalysis.h"
#include "engine/analyses/TPRAnalysis.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "engine/analyses/TQTAnalysis.h"
#include "engine/analyses/TSTAnalysis.h"
#include "engine/analyses/TTrigeminyAnalysis.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/THolterAnalyzer.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TestTypeLabels.h"

namespace {

constexpr int kBeats = 200000;
constexpr double kSeconds = 48 * 3600.0;
constexpr int kHours = 48;
constexpr int kChannels = 3;

// Classes 1 (N), 2 (V) and 3 (S), labelled but without member lists: the
// analyses only look classes up by id.
void addThreeClasses(MemoryBeatClassification& classification) {
    for (int type : {TBeatClassification::NORMAL, TBeatClassification::VENTRICULAR,
                     TBeatClassification::SUPRAVENTRICULAR})
        classification.createClass(type + 1)->setLabel(type, "");
}

// Mostly normal beats with single, paired and run ventricular beats, some
// supraventricular ones and a few bigeminy stretches; the rate swings between
// bradycardia and tachycardia over the day.
int classOfBeat(int i) {
    if (i % 997 < 12) return i % 2 == 0 ? 1 : 2;  // bigeminy
    if (i % 61 == 0 || i % 433 < 2 || i % 2011 < 5) return 2;
    if (i % 89 == 0) return 3;
    return 1;
}

void fillBeats(MemoryBeatList& list, TSignal* signal) {
    const double step = kSeconds / kBeats;
    for (int i = 0; i < kBeats; ++i) {
        TBeat beat(i, signal);
        beat.time = i * step;
        beat.duration = 0.12;
        double rate = 90.0 + 50.0 * std::sin(beat.time / 1800.0);
        beat.setValue(TBeat::RR, i % 5000 == 0 ? 2.5 : step);
        beat.setValue(TBeat::REFERENCE_RR, 60.0 / rate);
        beat.setValue(TBeat::HEART_RATE, rate);
        for (int c = 0; c < kChannels; ++c) {
            beat.setChannelValue(c, TBeat::FIDUCIAL, beat.time + 0.05);
            beat.setChannelValue(c, TBeat::ST_LEVEL, 20.0 * std::sin(beat.time / 600.0 + c));
            beat.setChannelValue(c, TBeat::PR_INTERVAL, 0.16);
            beat.setChannelValue(c, TBeat::QT_INTERVAL, 0.38);
        }
        beat.classId = classOfBeat(i);
        list.addBeat(beat);
    }
}

std::vector<std::unique_ptr<THolterAnalysis>> makeAnalyses() {
    std::vector<std::unique_ptr<THolterAnalysis>> analyses;
    analyses.push_back(std::make_unique<TArrhythmiaAnalysis>(60, 120));
    analyses.push_back(std::make_unique<TBigeminyAnalysis>());
    analyses.push_back(std::make_unique<THeartRateAnalysis>());
    analyses.push_back(std::make_unique<THRVAnalysis>(5400.0, 27000.0, 48600.0, 70200.0));
    analyses.push_back(std::make_unique<TPauseAnalysis>(2.0));
    analyses.push_back(std::make_unique<TPRAnalysis>());
    analyses.push_back(
        std::make_unique<TAbnormalBeatAnalysis>(TBeatClassification::SUPRAVENTRICULAR));
    analyses.push_back(std::make_unique<TAbnormalBeatAnalysis>(TBeatClassification::VENTRICULAR));
    analyses.push_back(std::make_unique<TQTAnalysis>());
    analyses.push_back(std::make_unique<TSTAnalysis>(1.0, 1.0));
    analyses.push_back(std::make_unique<TTrigeminyAnalysis>());
    for (auto& analysis : analyses) analysis->setHours(kHours);
    return analyses;
}

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

void BM_AllAnalyses48h(benchmark::State& state) {
    useTestTypeLabels();
    // The analyses only read the signal's channel count and scales.
    MemorySignal signal(250, kChannels);
    MemoryBeatList list(&signal);
    fillBeats(list, &signal);
    MemoryBeatClassification classification(&signal, &list);
    addThreeClasses(classification);
    auto analyses = makeAnalyses();
    for (auto _ : state) {
        THolterAnalyzer analyzer;
        for (auto& analysis : analyses) analyzer.addAnalysis(analysis.get());
        analyzer.analyze(&classification);
        benchmark::ClobberMemory();
    }
    state.counters["beats/s"] = benchmark::Counter(static_cast<double>(kBeats),
                                                   benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_AllAnalyses48h)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
