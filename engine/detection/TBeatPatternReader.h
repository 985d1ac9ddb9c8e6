#pragma once

#include <array>
#include <vector>

#include "model/VectorPropio.h"

class TBeat;
class TSignal;
class TWaveletTransform;

// A beat's unit-length patterns on every channel of the signal, read once and
// reused for every cluster the beat is compared with or joins. `reversed` is
// each pattern in reverse order, the form the correlation takes.
struct TBeatPatterns {
    static constexpr int kMaxChannels = 4;
    std::array<VectorPropio, kMaxChannels> unit;
    std::array<VectorPropio, kMaxChannels> reversed;
};

// Reads the clustering pattern of a beat: the samples of wavelet scale 2^3
// (scale index 2) from `preWindow` s before to `postWindow` s after the beat's
// fiducial time on the channel, halved twice (elements 0, 2, 4, ...). The
// window starts at trunc((fiducial - preWindow) x rate), truncated toward
// zero; positions the scale signal cannot serve read 0.0.
//
// The signal and transform are not owned. Reuses one read buffer, so a reader
// serves one thread; the results are fresh vectors the caller owns.
class TBeatPatternReader {
public:
    // Index 2 is the scale 2^3, whose band holds most of a QRS's energy.
    static constexpr int kPatternScale = 2;

    // The rate and channel count are those of `signal`; the transform must be
    // the transform of that signal.
    TBeatPatternReader(TSignal* signal, TWaveletTransform* transform, double preWindow,
                       double postWindow);

    // trunc(rate x (preWindow + postWindow)): 75 at 250 Hz with 0.1 + 0.2 s.
    int getPatternLength() const { return patternLength; }
    // Length after the two halvings: 19 for 75.
    int getTemplateLength() const { return templateLength; }
    int getChannelCount() const { return channelCount; }

    // The pattern, neither mean-removed nor scaled.
    VectorPropio read(const TBeat& beat, int channel);
    // The unit-length pattern (and its reversal) of every channel.
    TBeatPatterns readAll(const TBeat& beat);

private:
    TSignal* scale;
    int sampleRate;
    int channelCount;
    double preWindow;
    int patternLength;
    int templateLength;
    std::vector<double> window;
};
