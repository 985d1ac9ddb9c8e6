#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "components/RecordedSpan.h"

class TSignal;
class TBeatList;

namespace report {

class DataTextReader;
class DataTextWriter;

// The samples, beats and channel data that the ECG and event strip views
// copy out of a study, and their shared part of the data text (counts,
// samples, beats, rate, resolution, marker, then name and range per channel).
struct StripData {
    struct Beat {
        double time = 0;  // s from the start of the recording
        double rr = 0;    // s
    };
    static constexpr std::size_t kNameLength = 31;
    // A signal's resolution read from a data text is a shift count.
    static constexpr int kMaxResolutionBits = 24;

    int channelCount = 0;
    int sampleCount = 0;
    std::vector<std::vector<std::int16_t>> samples;
    std::vector<Beat> beats;
    int sampleRate = 0;
    int resolutionBits = 0;
    int pacemakerMarker = 0;
    std::vector<std::string> channelNames;
    std::vector<double> channelMin, channelMax;
    // The samples held that the recording holds, the only ones drawn. Not in
    // the data text: one read back from a text alone is held whole.
    RecordedSpan recorded;

    // Copies [startTime, startTime + viewTime) of the listed channels (samples
    // outside the recording read 0) and the counted beats of that window.
    void load(TSignal& signal, const TBeatList* beatList, const std::vector<int>& channels,
              double startTime, double viewTime);
    void write(DataTextWriter& out) const;
    // Reads the shared part; false when the text stopped inside it (what was
    // read stays, later fields keep their values).
    bool read(DataTextReader& in);
    using Samples = std::vector<std::vector<std::int16_t>>;
    // count samples from index first of each listed channel, truncated to 16
    // bits; positions outside the recording read 0.
    static Samples copySamples(TSignal& signal, const std::vector<int>& channels, int first,
                               int count);
    static void writeSamples(DataTextWriter& out, int channels, int count, const Samples& samples);
    // Both counts, then the samples; the counts' product is checked against
    // the text left before anything is allocated.
    static bool readSamples(DataTextReader& in, int& channels, int& count, Samples& samples);

    // "72 bpm": the beats per minute of the beats held, all of them or only
    // those with 0 < RR < 2 s; empty when their RR values sum to nothing.
    std::string meanRateText(bool usualRRsOnly) const;

    // The integer mean of a channel's recorded samples (0 without any).
    int mean(int channel) const;
    int beatCount() const { return static_cast<int>(beats.size()); }

private:
    void loadBeats(const TBeatList& beatList, double startTime, double viewTime);
    bool readChannels(DataTextReader& in);
};

}  // namespace report
