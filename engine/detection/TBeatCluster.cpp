/*
 * Keeps the running state of one cluster and measures how far a beat lies from it. A beat's
 * patterns come from the reader as unit vectors for averaging and reversed ones for correlating,
 * so callers can read them once and use them for both. addBeat blends the beat into templates and
 * means with a weight that halves each time, while merge blends two clusters by beat count
 * instead. The first beat must come through addBeat, since that is where the polarities and the
 * paced flag are set.
 */
#include "engine/detection/TBeatCluster.h"

#include <algorithm>
#include <cmath>

#include "engine/detection/ConvolutionPeak.h"
#include "model/TBeat.h"
#include "model/TSignal.h"

namespace {

// Polarities are stored as doubles; a fraction is cut toward zero.
int truncatedPolarity(const TBeat& beat, int channel) {
    // The cast drops the fraction, so 0.9 gives 0 (not polar) and -1.7 gives -1.
    return static_cast<int>(beat.getChannelValue(channel, TBeat::QRS_POLARITY));
}

// getTemplate returns a reference, so its answer for an invalid channel has to be an object that
// outlives the call.
const VectorPropio kNoTemplate(0);

}  // namespace

double beatRRRatio(const TBeat& beat) {
    const double reference = beat.getValue(TBeat::REFERENCE_RR);
    // The guard avoids a division by zero. An RR of 0.9 s against a reference of 0.75 s gives 1.2.
    return reference > 0.0 ? beat.getValue(TBeat::RR) / reference : 0.0;
}

TBeatCluster::TBeatCluster(int id, TSignal* signal, TWaveletTransform* transform, double preWindow,
                           double postWindow)
    : id(id),
      channelCount(std::min(signal->getChannelCount(), kMaxChannels)),
      patterns(signal, transform, preWindow, postWindow) {
    // Templates take their length from the reader, because addPattern walks the template's length
    // while indexing the reader's unit pattern.
    for (int c = 0; c < channelCount; ++c)
        templates[c] = VectorPropio(patterns.getTemplateLength());
}

VectorPropio TBeatCluster::getBeatPattern(const TBeat& beat, int channel) {
    return patterns.read(beat, channel);
}

bool TBeatCluster::isPolarChannel(int channel) const {
    return validChannel(channel) && polarChannel[channel];
}

bool TBeatCluster::matchesPolarChannels(const TBeat& beat) const {
    for (int c = 0; c < channelCount; ++c)
        if ((truncatedPolarity(beat, c) != 0) != polarChannel[c]) return false;
    return true;
}

bool TBeatCluster::matchesPolarities(const TBeat& beat) const {
    for (int c = 0; c < channelCount; ++c)
        if (truncatedPolarity(beat, c) != polarity[c]) return false;
    return true;
}

double TBeatCluster::getCorrelation(const TBeat& beat, int channel) {
    if (!validChannel(channel)) return 0.0;
    VectorPropio pattern = patterns.read(beat, channel);
    pattern.normalize();
    // Convolving with the reversed pattern amounts to cross-correlation, so the peak is found even
    // if the beat is slightly shifted against the template.
    return convolutionPeak(pattern.reversed(), templates[channel]);
}

double TBeatCluster::getCorrelation(const TBeatPatterns& beatPatterns, int channel) const {
    if (!validChannel(channel)) return 0.0;
    return convolutionPeak(beatPatterns.reversed[channel], templates[channel]);
}

double TBeatCluster::getRRDifference(const TBeat& beat) const {
    return std::fabs(meanRR - beat.getValue(TBeat::RR));
}

double TBeatCluster::getRRRatioDifference(const TBeat& beat) const {
    return std::fabs(meanRRRatio - beatRRRatio(beat));
}

double TBeatCluster::getQRSWidthDifference(const TBeat& beat, int channel) const {
    const double mean = validChannel(channel) ? meanQRSWidth[channel] : 0.0;
    const bool beatHasWidth = beat.hasChannelValue(channel, TBeat::QRS_WIDTH);
    if (mean > 0.0 && beatHasWidth)
        return std::fabs(mean - beat.getChannelValue(channel, TBeat::QRS_WIDTH));
    // The large answer exceeds any width limit in use, so a caller comparing with 0.03 s rejects
    // the pair without a special case.
    return mean > 0.0 || beatHasWidth ? kNoWidthMatch : 0.0;
}

void TBeatCluster::addBeat(const TBeat& beat) { addBeat(beat, patterns.readAll(beat)); }

void TBeatCluster::addBeat(const TBeat& beat, const TBeatPatterns& beatPatterns) {
    // Tested before the count goes up; later beats must not alter the signature.
    if (beatCount == 0) takeFirstBeatSignature(beat);
    ++beatCount;
    // The first beat has weight 1 and replaces the start values entirely. RRs of 0.8, 1.0 and 0.7
    // s enter with 1, 0.5 and 0.25, so the mean runs 0.8, 0.9, 0.85.
    const double a = weight;
    for (int c = 0; c < channelCount; ++c) {
        addPattern(c, beatPatterns.unit[c], a);
        if (beat.hasChannelValue(c, TBeat::QRS_WIDTH))
            meanQRSWidth[c] =
                a * beat.getChannelValue(c, TBeat::QRS_WIDTH) + (1.0 - a) * meanQRSWidth[c];
    }
    meanRR = (1.0 - a) * meanRR + a * beat.getValue(TBeat::RR);
    meanRRRatio = (1.0 - a) * meanRRRatio + a * beatRRRatio(beat);
    weight = a * 0.5;
    insertId(beat.id);
}

void TBeatCluster::takeFirstBeatSignature(const TBeat& beat) {
    for (int c = 0; c < channelCount; ++c) {
        polarity[c] = truncatedPolarity(beat, c);
        polarChannel[c] = polarity[c] != 0;
    }
    paced = beat.hasValue(TBeat::PACEMAKER_SPIKE);
}

void TBeatCluster::addPattern(int channel, const VectorPropio& unitPattern, double a) {
    VectorPropio& t = templates[channel];
    for (int i = 0; i < t.count(); ++i) t[i] = a * unitPattern[i] + (1.0 - a) * t[i];
    // The average of two different unit vectors is shorter than 1: (1, 0) and (0, 1) at half
    // weight give (0.5, 0.5), length 0.71. Without rescaling, later correlations would come out
    // too low.
    t.normalize();
}

void TBeatCluster::insertId(int beatId) {
    // Beats arrive in list order, so the id almost always goes at the end.
    if (beatIds.empty() || beatId > beatIds.back()) {
        beatIds.push_back(beatId);
        return;
    }
    // The id is not above the last one here, so lower_bound finds an element and can be
    // dereferenced. An id already present is not inserted twice.
    const auto at = std::lower_bound(beatIds.begin(), beatIds.end(), beatId);
    if (*at != beatId) beatIds.insert(at, beatId);
}

void TBeatCluster::merge(const TBeatCluster& other) {
    const double total = static_cast<double>(beatCount) + other.beatCount;
    // Both shares are fixed before beatCount changes below. With 30 and 10 beats they are 0.75 and
    // 0.25, so mean RRs of 0.8 and 0.88 s become 0.82 s.
    const double ws = beatCount / total;
    const double wo = other.beatCount / total;
    for (int c = 0; c < channelCount; ++c) {
        VectorPropio& t = templates[c];
        for (int i = 0; i < t.count(); ++i) t[i] = ws * t[i] + wo * other.templates[c][i];
        t.normalize();
        meanQRSWidth[c] = ws * meanQRSWidth[c] + wo * other.meanQRSWidth[c];
    }
    meanRR = ws * meanRR + wo * other.meanRR;
    meanRRRatio = ws * meanRRRatio + wo * other.meanRRRatio;
    beatCount += other.beatCount;
    std::vector<int> ids;
    ids.reserve(beatIds.size() + other.beatIds.size());
    // set_union needs both lists ascending, which insertId ensures, and keeps the result ascending
    // with shared ids listed once.
    std::set_union(beatIds.begin(), beatIds.end(), other.beatIds.begin(), other.beatIds.end(),
                   std::back_inserter(ids));
    beatIds = std::move(ids);
}

int TBeatCluster::getPolarity(int channel) const {
    return validChannel(channel) ? polarity[channel] : 0;
}

double TBeatCluster::getMeanQRSWidth(int channel) const {
    return validChannel(channel) ? meanQRSWidth[channel] : 0.0;
}

const VectorPropio& TBeatCluster::getTemplate(int channel) const {
    return validChannel(channel) ? templates[channel] : kNoTemplate;
}
