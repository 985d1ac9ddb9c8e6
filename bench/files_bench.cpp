// Cost of the study's binary files: a synthetic 48-hour, 4-channel, 250 Hz
// recording appended to a signal file 4096 frames at a time (as the
// pre-processing writes its filtered copy) and read back channel by channel
// through the block cache; and 200,000 beats written to a beat file and
// walked back with getNextBeat (as every analysis run does). The files go to
// a scratch folder under the system's temporary folder (about 173 MB for the
// signal) and are removed afterwards. Peak memory is the process's maximum
// resident set size.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchScale.h"
#include "model/TBeat.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileSignal.h"

namespace {

// Three benchmarks share one pattern: a ScratchFile provides a path in a new temporary folder, a
// raw file signal or beat list is opened on it, and helper functions produce the same data on each
// run. The signal case does its whole write and read-back inside the timed loop, while the walk
// case fills its beat list before timing starts. Sums of the values read go to DoNotOptimize so
// that the reads count as used.
constexpr int kRate = 250;
constexpr int kChannels = 4;
const int kFrames = benchScale::sized(48 * 3600 * kRate);
constexpr int kChunk = TSignal::kBlockSize;
const int kBeats = benchScale::sized(200000);

// Declare it before the signal or list that uses its path: locals are destroyed in reverse order,
// so the file object goes first and the folder after it.
class ScratchFile {
public:
    explicit ScratchFile(const char* name) {
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string. The folder is set
        // only on success, which limits the destructor to removing a folder made here.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "files-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) folder = pattern;
        path = (folder / name).string();
    }
    ~ScratchFile() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    std::string path;
};

double peakResidentMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void appendRecording(TRawFileSignal<signed char>& signal) {
    std::vector<std::vector<signed char>> chunk(kChannels, std::vector<signed char>(kChunk));
    const signed char* arrays[kChannels];
    // These pointers stay valid for the whole run because the chunk vectors are never resized.
    for (int c = 0; c < kChannels; ++c) arrays[c] = chunk[c].data();
    for (int first = 0; first < kFrames; first += kChunk) {
        // At full size 43,200,000 frames make 10,546 whole chunks of 4096 and a last one of 3584.
        const int count = std::min(kChunk, kFrames - first);
        // Each channel is a ramp with its own slope, wrapped to a signed byte: frame 300 of
        // channel 1 gives 600 & 0xFF = 88, stored as -40. The largest product, about 173 million,
        // still fits an int.
        for (int c = 0; c < kChannels; ++c)
            for (int k = 0; k < count; ++k)
                chunk[c][k] = static_cast<signed char>(((first + k) * (c + 1) & 0xFF) - 128);
        signal.appendChannelSamples(arrays, count);
    }
}

double readRecording(TRawFileSignal<signed char>& signal) {
    std::vector<double> block(kChunk);
    double sum = 0.0;
    for (int c = 0; c < kChannels; ++c)
        for (int start = 0; start < signal.getSampleCount(); start += kChunk) {
            signal.readSamples(c, start, kChunk, block.data());
            sum += block[0] + block[kChunk - 1];
        }
    return sum;
}

void signalAppendThenRead48h(benchmark::State& state) {
    for (auto _ : state) {
        ScratchFile file("00000001.ecg");
        TRawFileSignal<signed char> signal(file.path.c_str(), kChannels, kRate, 4096, 1);
        appendRecording(signal);
        benchmark::DoNotOptimize(readRecording(signal));
    }
    // At full size 43,200,000 * 4 * 2 = 345.6 million samples per iteration.
    const double samples = static_cast<double>(kFrames) * kChannels * 2;  // written + read
    state.counters["samples/s"] =
        benchmark::Counter(samples * state.iterations(), benchmark::Counter::kIsRate);
    state.counters["peakRSS_MB"] = peakResidentMB();
}
BENCHMARK(signalAppendThenRead48h)->Unit(benchmark::kMillisecond)->Iterations(1);

TBeat syntheticBeat(TSignal* signal, int i) {
    TBeat beat(0, signal);
    // Beats 0.8 s apart match the 75 per minute set below, and 200,000 of them span about 44.4 h.
    // Classes cycle 1, 2, 3.
    beat.time = i * 0.8;
    beat.duration = 0.4;
    beat.classId = 1 + i % 3;
    beat.setValue(TBeat::RR, 0.8);
    beat.setValue(TBeat::REFERENCE_RR, 0.8);
    beat.setValue(TBeat::HEART_RATE, 75.0);
    for (int c = 0; c < signal->getChannelCount(); ++c) {
        beat.setChannelValue(c, TBeat::FIDUCIAL, beat.time + 0.1);
        beat.setChannelValue(c, TBeat::R_WAVE, beat.time + 0.1);
        beat.setChannelValue(c, TBeat::QRS_POLARITY, 1);
        beat.setChannelValue(c, TBeat::QRS_WIDTH, 0.09);
    }
    return beat;
}

void writeBeats(TRawFileBeatList& list, TSignal* signal) {
    for (int i = 0; i < kBeats; ++i) list.addBeat(syntheticBeat(signal, i));
}

void beatsWrite200k(benchmark::State& state) {
    ScratchFile signalFile("00000001.ecg");
    // No samples are appended to this signal; syntheticBeat takes only the channel count from it.
    TRawFileSignal<signed char> signal(signalFile.path.c_str(), 3, kRate, 4096, 1);
    for (auto _ : state) {
        // A new folder for each iteration makes every pass start from a new beat file; making and
        // removing it is part of the measured time.
        ScratchFile file("00000001.beats");
        TRawFileBeatList list(&signal, file.path.c_str(), 1);
        writeBeats(list, &signal);
    }
    state.counters["beats/s"] = benchmark::Counter(static_cast<double>(kBeats) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(beatsWrite200k)->Unit(benchmark::kMillisecond);

// The analyses' walk: getFirstBeat, then getNextBeat to the end.
void beatsWalk200k(benchmark::State& state) {
    ScratchFile signalFile("00000001.ecg");
    TRawFileSignal<signed char> signal(signalFile.path.c_str(), 3, kRate, 4096, 1);
    ScratchFile file("00000001.beats");
    TRawFileBeatList list(&signal, file.path.c_str(), 1);
    writeBeats(list, &signal);
    for (auto _ : state) {
        TBeat beat;
        double sum = 0.0;
        // The id of the beat just read finds the next one, which overwrites the same object.
        for (bool more = list.getFirstBeat(beat); more; more = list.getNextBeat(beat.id, beat))
            sum += beat.getValue(TBeat::RR);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["beats/s"] = benchmark::Counter(static_cast<double>(kBeats) * state.iterations(),
                                                   benchmark::Counter::kIsRate);
    // The maximum never falls within a process, so this figure also includes benchmarks that ran
    // earlier.
    state.counters["peakRSS_MB"] = peakResidentMB();
}
BENCHMARK(beatsWalk200k)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
