/*
 * Cuts a beat's samples out of one wavelet scale signal around its fiducial time and thins them to
 * every fourth. The constructor fixes the lengths from the sample rate and the two windows; read()
 * fills the shared buffer for one channel, and readAll() builds the normalized and reversed forms
 * on top of it.
 */
#include "engine/detection/TBeatPatternReader.h"

#include <algorithm>

#include "engine/detection/TWaveletTransform.h"
#include "model/TBeat.h"
#include "model/TSignal.h"

namespace {

// Rounds up, because elements 0, 2, 4, ... of an odd length include its last one: 75 gives 38,
// then 19.
int halvedLength(int n) { return (n + 1) / 2; }

}  // namespace

TBeatPatternReader::TBeatPatternReader(TSignal* signal, TWaveletTransform* transform,
                                       double preWindow, double postWindow)
    : scale(transform->getScale(kPatternScale)),
      sampleRate(signal->getSampleRate()),
      channelCount(std::min(signal->getChannelCount(), TBeatPatterns::kMaxChannels)),
      preWindow(preWindow),
      patternLength(std::max(0, static_cast<int>(sampleRate * (preWindow + postWindow)))),
      templateLength(halvedLength(halvedLength(patternLength))),
      window(static_cast<std::size_t>(patternLength)) {}

VectorPropio TBeatPatternReader::read(const TBeat& beat, int channel) {
    const double fiducial = beat.getChannelValue(channel, TBeat::FIDUCIAL);
    const int start = static_cast<int>((fiducial - preWindow) * sampleRate);
    scale->readSamples(channel, start, patternLength, window.data());
    // Two halvings keep every fourth sample, starting with the first.
    VectorPropio pattern(templateLength);
    // The index stays inside the window: 19 elements reach sample 72 of 75.
    for (int i = 0; i < templateLength; ++i) pattern[i] = window[static_cast<std::size_t>(4 * i)];
    return pattern;
}

TBeatPatterns TBeatPatternReader::readAll(const TBeat& beat) {
    TBeatPatterns patterns;
    for (int c = 0; c < channelCount; ++c) {
        patterns.unit[c] = read(beat, c);
        patterns.unit[c].normalize();
        // Reversed after normalizing, so that both forms have unit length.
        patterns.reversed[c] = patterns.unit[c].reversed();
    }
    return patterns;
}
