// Detection and beat building over synthetic 24 h x 3 channel and 48 h x 4
// channel recordings at 250 Hz, served block by block from the generator.
// Reports samples per second (all channels) and the peak resident memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/BenchScale.h"
#include "engine/detection/TECGWaveletTransform.h"
#include "engine/detection/TWaveletQRSDetector.h"
#include "model/TBeatList.h"
#include "tools/synth/TSyntheticEcg.h"
#include "tools/synth/TSyntheticSignal.h"

namespace {

// Keeps only the count, so the beat store does not weigh on the memory figure.
class CountingBeatList : public TBeatList {
public:
    int getCount() const override { return count; }
    bool getBeat(int, TBeat&) const override { return false; }
    int addBeat(const TBeat&) override { return count++; }
    void setBeat(const TBeat&) override {}
    void deleteBeat(int) override {}
    void undeleteBeat(int) override {}

private:
    int count = 0;
};

double peakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;  // kB on Linux
}

void detectRecording(benchmark::State& state) {
    SynthOptions options;
    options.channels = static_cast<int>(state.range(1));
    options.duration_s = benchScale::sized(state.range(0) * 3600.0);
    options.noise = 1.0;
    options.wander = 8.0;
    options.ventricularEvery = 13;
    const TSyntheticEcg ecg(options);
    int beats = 0;
    for (auto _ : state) {
        TSyntheticSignal signal(ecg);
        TECGWaveletTransform transform(&signal);
        TWaveletQRSDetector detector(&transform);
        CountingBeatList list;
        detector.setBeatList(&list);
        detector.start(&signal, 0.0, 0.0, -1);
        while (detector.getCurrentTime() < signal.getDuration()) detector.step();
        detector.finish();
        beats = list.getCount();
    }
    const double samples = static_cast<double>(ecg.getSampleCount()) * options.channels;
    state.counters["samples_per_s"] =
        benchmark::Counter(samples * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["beats"] = beats;
    state.counters["true_beats"] = static_cast<double>(ecg.getBeats().size());
    state.counters["peak_MB"] = peakMemoryMB();
}

}  // namespace

BENCHMARK(detectRecording)
    ->Args({24, 3})
    ->Args({48, 4})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

BENCHMARK_MAIN();
