#pragma once

#include <array>
#include <cstdint>
#include <vector>

class TSignal;

// Geometry of an ECG strip: seconds, samples and millivolts to pixels, as pure
// functions of the strip's state. Paper speed and gain are factors relative to
// 25 mm/s and 10 mm/mV (widthUnit = 25 / speed, heightUnit = 10 / gain).
namespace strip {

constexpr int kMaxChannels = 4;

// Big grid square (5 mm of standard paper) in pixels: 0.2 * W / viewTime.
double gridSquare(int width, double visibleTime, double widthUnit);
// Pixels per 10 mm (one millivolt at heightUnit 1): trunc(2 * d).
int millivoltPixels(double gridSquare);
// Baseline of the k-th visible row.
int baseline(int millivoltPixels, double verticalOffset, int rowHeight, int row);
// Amplitude factor of a channel of range [min, max] millivolts.
int channelGain(double min, double max, double heightUnit);
// y of a sample: base - ((((gain * (v - mean)) >> 8) * E) >> bits), in 64-bit
// arithmetic with arithmetic shifts; bits are clamped to 0..31.
int sampleY(int base, int gain, int value, int mean, int millivoltPixels, int bits);
// Positions step, 2 step, ... accumulated in floating point and rounded,
// starting at 0, while below `limit` (at most 100,000 of them).
std::vector<int> gridPositions(double step, int limit);
// A sample equal to the marker replaced by the mean of its neighbours.
inline int substituteMarker(int previous, int value, int next, int marker) {
    return value == marker ? (previous + next) >> 1 : value;
}

// Everything a drawing step needs, computed once per draw.
struct Geometry {
    int width = 0, height = 0;
    double startTime = 0.0, visibleTime = 0.0, widthUnit = 1.0, heightUnit = 1.0;
    double pxPerSecond = 0.0;  // p
    double gridSquare = 0.0;   // d
    int mvPixels = 0;          // E
    int firstSample = 0;       // s0
    int sampleCount = 0;       // n
    int rowHeight = 0;
    int bits = 0;
    int visibleCount = 0;
    std::array<int, kMaxChannels> row{-1, -1, -1, -1};  // -1: channel not drawn
    std::array<int, kMaxChannels> base{};
    std::array<int, kMaxChannels> gain{};
    std::array<int, kMaxChannels> mean{};

    bool drawsChannel(int c) const { return c >= 0 && c < kMaxChannels && row[c] >= 0; }
    int y(int channel, int value) const {
        return sampleY(base[channel], gain[channel], value, mean[channel], mvPixels, bits);
    }
    // trunc((t - startTime) * p).
    int x(double t) const;
};

struct Input {
    int width = 0, height = 0;
    double startTime = 0.0, visibleTime = 10.0, widthUnit = 1.0, heightUnit = 1.0;
    double verticalOffset = 0.0;
    std::array<bool, kMaxChannels> visible{true, true, true, true};
};

// The geometry of a strip over a signal (channel ranges, resolution, rate);
// without a signal only the time scale is set. Means are left at 0.
Geometry makeGeometry(const Input& input, const TSignal* signal);

}  // namespace strip
