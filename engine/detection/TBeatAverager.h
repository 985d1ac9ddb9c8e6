#pragma once

#include <array>
#include <deque>
#include <vector>

#include "model/TBeat.h"
#include "model/VectorPropio.h"

class TBeatClassification;
class TSignal;

// The average beat of a sliding time window, per channel of a signal. Only
// regular, upright, non-ventricular beats enter: on the dominant channel (the
// one with most upright R waves among the kept beats) the beat has an R time
// and polarity +1, RR strictly between 0.2 and 2.0 s, RR / reference RR
// strictly between 0.85 and 1.2, and its class (when found) is not of type 1.
// Each averaged beat is the window from 0.3 s before to 0.5 s after the
// dominant channel's R time on every channel, mean removed; windows are
// averaged with equal weight.
//
// The signal and classification are not owned and must outlive the averager.
// Single-threaded.
class TBeatAverager {
public:
    static constexpr int kMaxChannels = 4;

    // timeWindow in seconds (the callers pass 20.0). The lengths follow the
    // signal's rate: beatLength = trunc(0.8 x rate), preSamples =
    // trunc(0.3 x rate) (200 and 75 at 250 Hz).
    TBeatAverager(TSignal* signal, TBeatClassification* classification, double timeWindow);

    // No beats, zero averages.
    void clear();
    // Keeps a copy of the beat, drops the kept beats that lie timeWindow s or
    // more before it, and recomputes the averages. True when at least one
    // beat entered the average.
    bool addBeat(const TBeat& beat);
    // beatLength samples; zeros for a channel outside the signal's channels.
    VectorPropio getAverageBeat(int channel) const;

    int getBeatLength() const { return beatLength; }
    // Index of the R point inside an averaged beat.
    int getPreSamples() const { return preSamples; }
    int getDominantChannel() const { return dominantChannel; }
    int getAveragedBeatCount() const { return averagedBeats; }
    int getKeptBeatCount() const { return static_cast<int>(beats.size()); }

private:
    bool computeAverage();
    int findDominantChannel() const;
    bool isSelected(const TBeat& beat) const;
    bool isVentricular(const TBeat& beat) const;
    VectorPropio getBeatWindow(int channel, double rTime) const;
    void zeroAverages();

    double timeWindow;
    TSignal* signal;
    TBeatClassification* classification;
    int channelCount;
    int beatLength;
    int preSamples;
    int dominantChannel = 0;
    int averagedBeats = 0;
    std::array<VectorPropio, kMaxChannels> averages;
    std::deque<TBeat> beats;
};
