/*
 * Turns the state of a strip into pixel geometry and places samples and grid lines with it.
 * makeGeometry works in dependent steps: the time scale gives the grid square, the square gives
 * the pixels per millivolt, and the visible channels then get their rows, baselines and gains. The
 * other functions keep no state, so the same input gives the same pixels.
 */
#include "components/StripGeometry.h"

#include <algorithm>

#include "model/TSignal.h"
#include "platform/numbers/NumberText.h"

using platform::truncToInt;

namespace strip {

double gridSquare(int width, double visibleTime, double widthUnit) {
    if (visibleTime <= 0.0) return 0.0;
    return 0.2 * (width / visibleTime) * widthUnit;
}

int millivoltPixels(double gridSquare) { return truncToInt(2.0 * gridSquare); }

int baseline(int millivoltPixels, double verticalOffset, int rowHeight, int row) {
    // With 80 pixels per millivolt, offset 10, row height 200 and row 1: 80 + 100 = 180, plus 200
    // gives 380.
    return truncToInt(millivoltPixels * 0.1 * verticalOffset + rowHeight / 2) + row * rowHeight;
}

int channelGain(double min, double max, double heightUnit) {
    if (heightUnit <= 0.0) return 0;
    return truncToInt((max - min) * 256.0 / heightUnit);
}

int sampleY(int base, int gain, int value, int mean, int millivoltPixels, int bits) {
    const int shift = std::clamp(bits, 0, 31);
    // Widened before the multiplication so that gain times deviation cannot overflow an int. With
    // gain 2560, deviation 100, 80 pixels and 11 bits: 1000, then 80000 >> 11 = 39 pixels above
    // the base.
    const std::int64_t scaled = (static_cast<std::int64_t>(gain) * (value - mean)) >> 8;
    const std::int64_t offset = (scaled * millivoltPixels) >> shift;
    return static_cast<int>(std::clamp<std::int64_t>(base - offset, -1000000, 1000000));
}

std::vector<int> gridPositions(double step, int limit) {
    std::vector<int> positions;
    // Written as a negation so that a NaN step is refused too.
    if (!(step > 0.0)) return positions;
    double x = 0.0;
    while (x < limit && positions.size() < 100000) {
        // Step 2.5 with limit 8 gives 0, 3, 5, 8: the limit is tested before rounding, so the last
        // position can equal it.
        positions.push_back(truncToInt(x + 0.5));
        x += step;
    }
    return positions;
}

int Geometry::x(double t) const { return truncToInt((t - startTime) * pxPerSecond); }

Geometry makeGeometry(const Input& input, const TSignal* signal) {
    Geometry g;
    g.width = input.width;
    g.height = input.height;
    g.startTime = input.startTime;
    g.visibleTime = input.visibleTime;
    g.widthUnit = input.widthUnit;
    g.heightUnit = input.heightUnit;
    g.pxPerSecond = input.visibleTime > 0.0 ? input.width / input.visibleTime : 0.0;
    g.gridSquare = gridSquare(input.width, input.visibleTime, input.widthUnit);
    g.mvPixels = millivoltPixels(g.gridSquare);
    if (signal == nullptr) return g;
    g.firstSample = signal->secondsToSamples(input.startTime);
    g.sampleCount = signal->secondsToSamples(input.visibleTime);
    g.bits = signal->getResolutionBits();
    for (int c = 0; c < std::min(signal->getChannelCount(), kMaxChannels); ++c) {
        // Visible channels are packed: with only 0 and 2 visible they get rows 0 and 1.
        if (input.visible[c]) g.row[c] = g.visibleCount++;
    }
    // Needs the final visibleCount, so it follows the loop.
    g.rowHeight = g.visibleCount > 0 ? input.height / g.visibleCount : 0;
    for (int c = 0; c < kMaxChannels; ++c) {
        if (!g.drawsChannel(c)) continue;
        const TChannel* channel = signal->getChannel(c);
        g.base[c] = baseline(g.mvPixels, input.verticalOffset, g.rowHeight, g.row[c]);
        g.gain[c] = channelGain(channel->getMin(), channel->getMax(), input.heightUnit);
    }
    return g;
}

}  // namespace strip
