/*
 * Holds a self-contained copy of a stretch of a study, so that a strip can be drawn, saved and
 * restored without the signal. load() fills it from the study, write() and read() pass it through
 * a data text, and meanRateText() and mean() compute from the copy. The field order in write() and
 * read() must stay the same, and the per-channel vectors must keep channelCount entries, because
 * they are indexed together.
 */
#include "report/StripData.h"

#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/TChannel.h"
#include "model/TSignal.h"
#include "platform/numbers/Formatting.h"
#include "report/text/DataTextReader.h"
#include "report/text/DataTextWriter.h"

namespace report {

// Starts from a blank value, so nothing of an earlier load stays behind, and without a beat list
// the strip simply has no beats.
void StripData::load(TSignal& signal, const TBeatList* beatList, const std::vector<int>& channels,
                     double startTime, double viewTime) {
    *this = StripData{};
    channelCount = static_cast<int>(channels.size());
    sampleCount = std::max(0, signal.secondsToSamples(viewTime));
    const int first = signal.secondsToSamples(startTime);
    samples = copySamples(signal, channels, first, sampleCount);
    recorded = RecordedSpan::of(signal, first, sampleCount);
    for (int channel : channels) {
        // A channel that is not found still adds a blank name and a 0 to 0 range, which keeps the
        // indexes in step with samples.
        TChannel* c = signal.getChannel(channel);
        channelNames.push_back(c ? std::string(c->getName()).substr(0, kNameLength)
                                 : std::string());
        channelMin.push_back(c ? c->getMin() : 0);
        channelMax.push_back(c ? c->getMax() : 0);
    }
    sampleRate = signal.getSampleRate();
    resolutionBits = signal.getResolutionBits();
    pacemakerMarker = signal.getMarkerValue();
    if (beatList) loadBeats(*beatList, startTime, viewTime);
}

void StripData::loadBeats(const TBeatList& list, double startTime, double viewTime) {
    TBeat beat;
    // Begins with a beat at the window's start, or else the first one after it. The end is
    // exclusive: from 10 s with 5 s of view, a beat at 15 s is left out.
    bool found = list.findBeatAt(startTime, beat) || list.findFirstAfter(startTime, beat);
    while (found && startTime + viewTime > beat.time) {
        // Beats that are not counted are skipped, but the walk goes on from them.
        if (beat.counted) beats.push_back({beat.getChannelValue(0, 0), beat.getValue(0)});
        found = list.getNextBeat(beat.id, beat);
    }
}

StripData::Samples StripData::copySamples(TSignal& signal, const std::vector<int>& channels,
                                          int first, int count) {
    Samples out;
    // One buffer serves all channels in turn; the cast below drops the fraction of each sample.
    std::vector<double> buffer(static_cast<std::size_t>(std::max(count, 0)));
    for (int channel : channels) {
        signal.readSamples(channel, first, count, buffer.data());
        auto& copy = out.emplace_back(buffer.size());
        for (std::size_t j = 0; j < buffer.size(); ++j)
            copy[j] = static_cast<std::int16_t>(buffer[j]);
    }
    return out;
}

void StripData::writeSamples(DataTextWriter& out, int channels, int count, const Samples& samples) {
    out.writeInt(channels);
    out.writeInt(count);
    // Channel after channel, not interleaved, as readSamples() expects.
    for (const auto& channel : samples)
        for (std::int16_t s : channel) out.writeInt(s);
}

void StripData::write(DataTextWriter& out) const {
    writeSamples(out, channelCount, sampleCount, samples);
    out.writeInt(beatCount());
    for (const Beat& b : beats) {
        out.writeDouble(b.time);
        out.writeDouble(b.rr);
    }
    out.writeInt(sampleRate);
    out.writeInt(resolutionBits);
    out.writeInt(pacemakerMarker);
    for (int i = 0; i < channelCount; ++i) {
        out.writeText(channelNames[i], kNameLength);
        out.writeDouble(channelMin[i]);
        out.writeDouble(channelMax[i]);
    }
}

// Leaves recorded untouched, since the text does not carry it.
bool StripData::read(DataTextReader& in) {
    const bool samplesRead = readSamples(in, channelCount, sampleCount, samples);
    // Every channel array is sized with the count, also when the text stops
    // inside the samples: drawing indexes them all by channel.
    channelNames.assign(static_cast<std::size_t>(channelCount), std::string());
    channelMin.assign(static_cast<std::size_t>(channelCount), 0.0);
    channelMax.assign(static_cast<std::size_t>(channelCount), 0.0);
    if (!samplesRead) return false;
    int count = 0;
    if (!in.readCount(count, 4)) return false;
    beats.assign(static_cast<std::size_t>(count), Beat{});
    for (Beat& b : beats)
        if (!in.readDouble(b.time) || !in.readDouble(b.rr)) return false;
    if (!in.readInt(sampleRate) || !in.readInt(resolutionBits, 0, kMaxResolutionBits) ||
        !in.readInt(pacemakerMarker))
        return false;
    return readChannels(in);
}

bool StripData::readSamples(DataTextReader& in, int& channels, int& count, Samples& samples) {
    int c = 0, n = 0;
    if (!in.readCount(c) || !in.readCount(n)) return false;
    // Each sample is taken to need at least two bytes of text. With 100 bytes left, 5 channels of
    // 10 samples pass and 6 of 10 stop the reader. The product is formed in 64 bits so that large
    // counts cannot overflow.
    if (std::int64_t{c} * n > in.bytesLeft() / 2) {
        in.stop();
        return false;
    }
    // The caller's counts change only after the check. If the text ends later, the vectors already
    // have their full size and the samples not reached stay 0.
    channels = c;
    count = n;
    samples.assign(static_cast<std::size_t>(c), std::vector<std::int16_t>(n));
    for (auto& channel : samples)
        for (std::int16_t& s : channel)
            if (!in.readInt16(s)) return false;
    return true;
}

bool StripData::readChannels(DataTextReader& in) {
    // Relies on read() having sized the three vectors to channelCount.
    for (int i = 0; i < channelCount; ++i)
        if (!in.readText(channelNames[i], kNameLength) || !in.readDouble(channelMin[i]) ||
            !in.readDouble(channelMax[i]))
            return false;
    return true;
}

// Divides by the summed RR instead of averaging single rates: two beats of 0.75 s give 2 * 60 /
// 1.5, printed as "80 bpm".
std::string StripData::meanRateText(bool usualRRsOnly) const {
    int n = 0;
    double sum = 0;
    for (const Beat& b : beats) {
        if (usualRRsOnly && !(b.rr > 0 && b.rr < 2)) continue;
        ++n;
        sum += b.rr;
    }
    // With the filter each RR added is above 0, so counting is enough; without it the sum itself
    // must be checked before it divides.
    if (usualRRsOnly ? n == 0 : !(sum > 0)) return {};
    return platform::formatFloat("0 'bpm'", n * 60 / sum);
}

// Averages only the recorded part, so the zeros that fill positions outside the recording do not
// pull the mean. The division truncates towards zero, and channel must be below channelCount.
int StripData::mean(int channel) const {
    const RecordedSpan held = recorded.window(0, sampleCount);
    if (held.empty()) return 0;
    std::int64_t sum = 0;
    for (int j = held.from; j < held.to; ++j) sum += samples[channel][static_cast<std::size_t>(j)];
    return static_cast<int>(sum / (held.to - held.from));
}

}  // namespace report
