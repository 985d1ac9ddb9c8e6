// Clustering, merging and labelling of the beats of a synthetic 24 h, 3-channel
// recording at 250 Hz (about 100,000 beats, a few hundred ectopic), in non-live
// and live mode, and the share of it spent reading the beats' wavelet patterns
// (which computes the scale signal block by block, work the detection run has
// already done when the clusterizer runs inside it).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchScale.h"
#include "engine/detection/TBeatClusterGroup.h"
#include "engine/detection/TBeatClusterizer.h"
#include "engine/detection/TBeatPatternReader.h"
#include "engine/detection/TECGWaveletTransform.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/TestTypeLabels.h"
#include "tools/synth/TSyntheticEcg.h"
#include "tools/synth/TSyntheticSignal.h"

namespace {

SynthOptions dayOptions() {
    SynthOptions o;
    o.channels = 3;
    o.duration_s = benchScale::sized(24.0 * 3600.0);
    o.heartRate_bpm = 70.0;
    o.ventricularEvery = 331;
    o.supraventricularEvery = 557;
    o.noise = 1.0;
    return o;
}

// The beats a detector would deliver for the synthetic recording: fiducial
// and R at the true R peak on every channel, polarity and width by kind, RR
// from the previous beat and a running reference RR.
std::vector<TBeat> makeBeats(const TSyntheticEcg& ecg, TSignal* signal) {
    std::vector<TBeat> beats;
    double previous = 0.0;
    double reference = 0.0;
    for (const SynthBeat& truth : ecg.getBeats()) {
        TBeat beat(static_cast<int>(beats.size()), signal);
        const bool ventricular = truth.kind == SynthBeatKind::Ventricular;
        beat.time = truth.time_s - 0.1;
        beat.duration = 0.2;
        const double rr = beats.empty() ? 0.0 : truth.time_s - previous;
        beat.setValue(TBeat::RR, rr);
        if (rr > 0.0) reference = reference > 0.0 ? 0.9 * reference + 0.1 * rr : rr;
        beat.setValue(TBeat::REFERENCE_RR, reference);
        for (int c = 0; c < signal->getChannelCount(); ++c) {
            beat.setChannelValue(c, TBeat::FIDUCIAL, truth.time_s);
            beat.setChannelValue(c, TBeat::R_WAVE, truth.time_s);
            beat.setChannelValue(c, TBeat::QRS_POLARITY, ventricular ? -1.0 : 1.0);
            beat.setChannelValue(c, TBeat::QRS_WIDTH, ventricular ? 0.14 : 0.08);
        }
        previous = truth.time_s;
        beats.push_back(beat);
    }
    return beats;
}

struct Day {
    Day() : ecg(dayOptions()) {}
    TSyntheticEcg ecg;
};

const Day& day() {
    static const Day d;
    return d;
}

void runClusterizer(benchmark::State& state, bool live) {
    useTestTypeLabels();
    for (auto _ : state) {
        state.PauseTiming();
        TSyntheticSignal signal(day().ecg);
        TECGWaveletTransform transform(&signal);
        MemoryBeatList list(&signal);
        const std::vector<TBeat> beats = makeBeats(day().ecg, &signal);
        for (const TBeat& beat : beats) list.addBeat(beat);
        MemoryBeatClassification classification(&signal, &list);
        state.ResumeTiming();

        TBeatClusterizer clusterizer(&transform, live);
        clusterizer.classification = &classification;
        clusterizer.begin(&list, &signal, nullptr);
        for (const TBeat& beat : beats) clusterizer.beatDetected(nullptr, beat);
        clusterizer.end();

        state.counters["beats"] = static_cast<double>(beats.size());
        state.counters["classes"] = classification.getClassCount();
    }
}

void BM_ClusterizeDay(benchmark::State& state) { runClusterizer(state, false); }
void BM_ClusterizeDayLive(benchmark::State& state) { runClusterizer(state, true); }

// Only the pattern reads of the clustering (one per beat and channel), with
// the scale signal computed on the way: the part of the figures above that a
// detection run has already paid for.
void BM_PatternReadsDay(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        TSyntheticSignal signal(day().ecg);
        TECGWaveletTransform transform(&signal);
        const std::vector<TBeat> beats = makeBeats(day().ecg, &signal);
        TBeatPatternReader reader(&signal, &transform, TBeatClusterGroup::kPreWindow,
                                  TBeatClusterGroup::kPostWindow);
        state.ResumeTiming();
        for (const TBeat& beat : beats) benchmark::DoNotOptimize(reader.readAll(beat));
    }
}

}  // namespace

BENCHMARK(BM_ClusterizeDay)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClusterizeDayLive)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternReadsDay)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
