// Download of a simulated 48 h, 3-channel, 250 Hz recording from the USB
// recorder through TUSBSource, block by block into one 8192-byte buffer, as the
// acquisition does it, on virtual time. The recorder generates its bytes as
// they are asked for, so neither side ever holds the recording. Reports the
// throughput, the hours delivered (the source stops after 24 hours of data) and
// the peak resident memory.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "devices/TSimulatedDriver.h"
#include "devices/TSimulatedRecorder.h"
#include "devices/TUSBSource.h"

namespace {

constexpr int kChannels = 3;
constexpr int kRate = 250;
constexpr std::uint64_t kRecordingBytes = 48ull * 3600 * kRate * kChannels;

std::map<std::string, std::string> header() {
    return {{"version", "02"}, {"sampling_rate", "250"}, {"channel_count", "3"}, {"gain", "4"}};
}

void generate(std::uint64_t offset, std::span<std::uint8_t> out) {
    for (auto& byte : out) byte = static_cast<std::uint8_t>(offset++ * 13);
}

long peakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_UsbDownload48h(benchmark::State& state) {
    std::int64_t delivered = 0;
    std::uint64_t checksum = 0;
    for (auto _ : state) {
        TSimulatedRecorder recorder;
        recorder.setLogging(false);
        recorder.setHeader(header());
        recorder.setRecording(kRecordingBytes, generate);
        TUSBSource source(std::make_unique<TUSBHolterDevice>(
            std::make_unique<TSimulatedDriver>(recorder), recorder.clock()));
        std::vector<std::uint8_t> buffer(8192);
        delivered = 0;
        source.begin();
        while (source.hasMoreData()) {
            const int count = source.read(buffer);
            if (count < 0) {
                state.SkipWithError("read error");
                break;
            }
            delivered += count;
            checksum += buffer[0];
        }
        source.end();
    }
    benchmark::DoNotOptimize(checksum);
    state.SetBytesProcessed(state.iterations() * delivered);
    state.counters["delivered_hours"] =
        static_cast<double>(delivered) / (kRate * kChannels * 3600.0);
    state.counters["recorded_hours"] =
        static_cast<double>(kRecordingBytes) / (kRate * kChannels * 3600.0);
    state.counters["peak_rss_KiB"] = static_cast<double>(peakResidentKiB());
}

}  // namespace

BENCHMARK(BM_UsbDownload48h)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
