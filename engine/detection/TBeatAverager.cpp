/*
 * Keeps the recent beats of a signal and recomputes their average waveform per channel whenever a
 * beat is added. Adding trims the kept beats by time, picks the channel with the most upright R
 * waves, filters the beats by rhythm and class, and sums equally weighted windows cut around that
 * channel's R time. The averages are rebuilt from zero each time, so a beat that drops out leaves
 * no trace in them.
 */
#include "engine/detection/TBeatAverager.h"

#include <algorithm>

#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TSignal.h"

namespace {

constexpr double kBeforeR = 0.3;      // s of the averaged beat before the R point
constexpr double kBeatSpan = 0.8;     // s of the whole averaged beat
constexpr double kMinRR = 0.2;        // s, exclusive
constexpr double kMaxRR = 2.0;        // s, exclusive
constexpr double kMinRRRatio = 0.85;  // exclusive
constexpr double kMaxRRRatio = 1.2;   // exclusive

bool isUprightR(const TBeat& beat, int channel) {
    return beat.hasChannelValue(channel, TBeat::R_WAVE) &&
           beat.getChannelValue(channel, TBeat::QRS_POLARITY) == 1.0;
}

// A missing reference or a non-positive interval gives 0, which lies below kMinRRRatio, so such a
// beat is not selected.
double rrRatio(const TBeat& beat) {
    const double rr = beat.getValue(TBeat::RR);
    const double reference = beat.getValue(TBeat::REFERENCE_RR);
    return rr > 0.0 && reference > 0.0 ? rr / reference : 0.0;
}

}  // namespace

TBeatAverager::TBeatAverager(TSignal* signal, TBeatClassification* classification,
                             double timeWindow)
    : timeWindow(timeWindow),
      signal(signal),
      classification(classification),
      channelCount(std::min(signal->getChannelCount(), kMaxChannels)),
      beatLength(static_cast<int>(kBeatSpan * signal->getSampleRate())),
      preSamples(static_cast<int>(kBeforeR * signal->getSampleRate())) {
    // Needs channelCount and beatLength already set, because it sizes the average vectors from
    // them.
    clear();
}

void TBeatAverager::clear() {
    beats.clear();
    averagedBeats = 0;
    zeroAverages();
}

void TBeatAverager::zeroAverages() {
    for (int c = 0; c < channelCount; ++c) averages[c].assignZeros(beatLength);
}

bool TBeatAverager::addBeat(const TBeat& beat) {
    beats.push_back(beat);
    // Expects beats in time order. With a 20 s window, a beat at 20.5 s drops one at 0.5 s, since
    // a distance equal to the window counts as outside; the size test keeps the newest beat.
    while (beats.back().time - beats.front().time >= timeWindow && beats.size() > 1)
        beats.pop_front();
    return computeAverage();
}

VectorPropio TBeatAverager::getAverageBeat(int channel) const {
    if (channel < 0 || channel >= channelCount) return VectorPropio(beatLength);
    return averages[channel];
}

bool TBeatAverager::computeAverage() {
    zeroAverages();
    // Must come before the selection, because isSelected tests the R wave on dominantChannel.
    dominantChannel = findDominantChannel();
    std::vector<const TBeat*> selected;
    for (const TBeat& beat : beats)
        if (isSelected(beat)) selected.push_back(&beat);
    averagedBeats = static_cast<int>(selected.size());
    if (averagedBeats == 0) return false;
    const double weight = 1.0 / averagedBeats;
    for (const TBeat* beat : selected) {
        const double rTime = beat->getChannelValue(dominantChannel, TBeat::R_WAVE);
        for (int c = 0; c < channelCount; ++c)
            averages[c] = addVectors(averages[c], scaleVector(weight, getBeatWindow(c, rTime)));
    }
    return true;
}

// When no channel has an upright R wave the result is 0, and isSelected then rejects every beat.
int TBeatAverager::findDominantChannel() const {
    int best = 0;
    int bestCount = 0;
    for (int c = 0; c < channelCount; ++c) {
        const auto count = std::count_if(beats.begin(), beats.end(),
                                         [c](const TBeat& beat) { return isUprightR(beat, c); });
        // Strictly more, so equal counts keep the lowest channel.
        if (count > bestCount) {
            best = c;
            bestCount = static_cast<int>(count);
        }
    }
    return best;
}

bool TBeatAverager::isSelected(const TBeat& beat) const {
    const double rr = beat.getValue(TBeat::RR);
    const double ratio = rrRatio(beat);
    return isUprightR(beat, dominantChannel) && rr > kMinRR && rr < kMaxRR && ratio > kMinRRRatio &&
           ratio < kMaxRRRatio && !isVentricular(beat);
}

// A beat without a class, or whose class is not found, counts as non-ventricular and may enter the
// average.
bool TBeatAverager::isVentricular(const TBeat& beat) const {
    if (beat.classId < 1 || classification == nullptr) return false;
    const TBeatClass* beatClass = classification->getClass(beat.classId);
    return beatClass != nullptr && beatClass->getType() == TBeatClassification::VENTRICULAR;
}

VectorPropio TBeatAverager::getBeatWindow(int channel, double rTime) const {
    // At 250 Hz an R time of 10.002 s gives 2425.5, truncated to 2425, so index 75 of the window
    // is sample 2500, half a sample before the R point.
    const int start = static_cast<int>((rTime - kBeforeR) * signal->getSampleRate());
    VectorPropio window(beatLength);
    signal->readSamples(channel, start, beatLength, window.data());
    window.subtractScalar(window.mean());
    return window;
}
