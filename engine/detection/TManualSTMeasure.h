#pragma once

#include <array>

#include "engine/detection/TBeatAverager.h"

class TBeat;
class TBeatList;
class TBeatClassification;
class TSignal;

// The three calipers of one channel: offsets in samples from the averaged
// beat's alignment index (the sample of the beats' R time).
struct TSTCalipers {
    int iso = 0;
    int j = 0;
    int st = 0;
};

// The manual ST measurement: a 20-second running average beat per channel,
// and per beat the ST level (channel value 11, in sample units) and the ST
// slope sign (value 12) read on that average at the user's calipers.
//
// The signal and classification are not owned and must outlive it.
// Single-threaded.
class TManualSTMeasure {
public:
    static constexpr double kWindow_s = 20.0;
    static constexpr double kFirstPicture_s = 60.0;
    enum class Caliper { Iso, J, ST };

    TManualSTMeasure(TSignal& signal, TBeatClassification* classification);

    // -0.1, 0.1 and 0.18 s in samples of the signal (-24, 25, 45 at 250 Hz;
    // -9, 10, 18 at 100 Hz).
    static TSTCalipers defaultCalipers(const TSignal& signal);
    // avg[A + st] - avg[A + iso], or avg[A + j] - avg[A + iso] relative to J.
    static double level(const VectorPropio& average, int alignment, const TSTCalipers& calipers,
                        bool relativeToJ);

    // Every channel's calipers at their defaults; the average of the counted
    // beats of the recording's first minute (of which the last 20 s count).
    void initCalipers(const TBeatList& beats);
    // Moves a caliper by delta samples; refused (false, nothing changes)
    // when the caliper would leave the averaged beat.
    bool moveCaliper(int channel, Caliper caliper, int delta);
    void setRelativeToJ(bool on) { relativeToJ = on; }
    bool isRelativeToJ() const { return relativeToJ; }

    // Empties the average before a run.
    void clear() { averager.clear(); }
    // Adds a counted beat to the average, then writes values 11 and 12 of
    // every channel into it (12 only when J lies before ST).
    void measure(TBeat& beat);

    VectorPropio average(int channel) const { return averager.getAverageBeat(channel); }
    const TSTCalipers& calipers(int channel) const;
    int getAlignmentIndex() const { return averager.getPreSamples(); }
    int getBeatLength() const { return averager.getBeatLength(); }
    int getChannelCount() const { return channelCount; }

private:
    TSignal& signal;
    TBeatAverager averager;
    int channelCount;
    std::array<TSTCalipers, TBeatAverager::kMaxChannels> channelCalipers{};
    bool relativeToJ = false;
};
