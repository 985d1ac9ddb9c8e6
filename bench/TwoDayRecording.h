#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "bench/BenchScale.h"
#include "tools/synth/TSyntheticEcg.h"

// The synthetic 48-hour, 4-channel, 250 Hz recording the study benchmarks
// make their study from, and the peak memory they report.
namespace twoDayRecording {

constexpr int kChannels = 4;
constexpr int kRate = 250;

// The process's maximum resident set size so far, in MB.
inline double peakResidentMB() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// A day-like rhythm written as the raw recording a demo study is made from.
inline void write(const std::filesystem::path& path) {
    SynthOptions options;
    options.channels = kChannels;
    options.sampleRate = kRate;
    options.duration_s = benchScale::sized(48.0 * 3600.0);
    options.ventricularEvery = 300;
    const TSyntheticEcg ecg(options);
    std::ofstream out(path, std::ios::binary);
    constexpr int kFrames = 1 << 16;
    std::vector<signed char> frames(static_cast<std::size_t>(kFrames) * kChannels);
    for (int first = 0; first < ecg.getSampleCount(); first += kFrames) {
        const int count = std::min(kFrames, ecg.getSampleCount() - first);
        ecg.renderFrames(first, count, frames.data());
        out.write(reinterpret_cast<const char*>(frames.data()),
                  static_cast<std::streamsize>(count) * kChannels);
    }
}

}  // namespace twoDayRecording
