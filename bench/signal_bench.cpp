// Cost of walking a 48-hour, 4-channel, 250 Hz recording through the signal's
// block cache, block by block as the engine and the pre-processing do. The
// signal generates each block when the cache asks for it, so the bench holds
// only the ~65 cached blocks, never the 173 MB recording.

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchScale.h"
#include "model/TSignal.h"

namespace {

constexpr int kRate = 250;
constexpr int kChannels = 4;
const long long kSamples = benchScale::sized(48LL * 3600 * kRate);

class GeneratedSignal : public TSignal {
public:
    GeneratedSignal() {
        setFormat(kChannels, kRate, 8, 8);
        setRange(-1.0, 1.0);
        setSampleCount(kSamples);
    }
    ~GeneratedSignal() override { freeAllBlocks(); }

    int getSample(int channel, int index) override {
        return sampleFromBlocks<signed char>(channel, index);
    }
    void readSamples(int channel, int start, int count, double* out) override {
        readFromBlocks<signed char>(channel, start, count, out);
    }

protected:
    void* loadBlock(int channel, int block) override {
        auto* data = new signed char[kBlockSize]();
        // A saw tooth whose phase depends on the block and channel; the tail
        // block holds zeros past the last sample.
        const int phase = block * 31 + channel * 17;
        for (int k = 0; k < getBlockSamples(block); ++k)
            data[k] = static_cast<signed char>(((phase + k) & 0xFF) - 128);
        return data;
    }
    void freeBlock(void* data) override { delete[] static_cast<signed char*>(data); }
};

void walkEveryBlock(benchmark::State& state) {
    GeneratedSignal signal;
    for (auto _ : state) {
        long long sum = 0;
        for (int c = 0; c < signal.getChannelCount(); ++c) {
            for (int b = 0; b < signal.getBlockCount(); ++b) {
                const auto* data = static_cast<const signed char*>(signal.getBlock(c, b));
                for (int k = 0; k < signal.getBlockSize(); ++k) sum += data[k];
                signal.releaseBlock(c, b);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    const long long perWalk =
        static_cast<long long>(signal.getBlockCount()) * signal.getBlockSize() * kChannels;
    state.SetItemsProcessed(state.iterations() * perWalk);
    state.counters["loaded_blocks"] = static_cast<double>(signal.getLoadedBlockCount());
}
BENCHMARK(walkEveryBlock)->Unit(benchmark::kMillisecond);

void readEveryBlock(benchmark::State& state) {
    GeneratedSignal signal;
    std::vector<double> buffer(static_cast<std::size_t>(signal.getBlockSize()));
    for (auto _ : state) {
        for (int c = 0; c < signal.getChannelCount(); ++c) {
            for (int b = 0; b < signal.getBlockCount(); ++b)
                signal.readSamples(c, b * signal.getBlockSize(), signal.getBlockSize(),
                                   buffer.data());
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    const long long perWalk =
        static_cast<long long>(signal.getBlockCount()) * signal.getBlockSize() * kChannels;
    state.SetItemsProcessed(state.iterations() * perWalk);
}
BENCHMARK(readEveryBlock)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
