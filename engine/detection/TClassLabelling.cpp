/*
 * Gives each class of a beat classification a type in one pass. run() copies the class figures
 * into entries sorted by size, picks a dominant class as normal, then labels the entries from
 * largest to smallest, by a like earlier class or by the decision table. One-beat classes left
 * indeterminate are then judged from their beat, and what is still indeterminate gets an RR
 * subtype. The order matters: matching reads types set earlier in the pass, and subtypes must come
 * last.
 */
#include "engine/detection/TClassLabelling.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"

namespace {

constexpr int kNormal = 0;
constexpr int kVentricular = 1;
constexpr int kPaced = 4;
constexpr int kIndeterminate = 5;

// Tolerances of the search for a like earlier class.
constexpr double kRRTolerance_s = 0.2;
constexpr double kRRDeviationTolerance_s = 0.1;
constexpr double kMatchCorrelation = 0.95;

// Subtype bounds on the class RR ratio; both bounds themselves are normal.
constexpr double kPrematureBelow = 0.85;
constexpr double kCompensatoryAbove = 1.2;

// A one-beat class is ventricular above this narrowest QRS width.
constexpr double kSingleBeatWide_s = 0.14;

// Reference-choice ratio of the dominant class: (meanRR + deviation) / meanRR.
double referenceChoiceRatio(double meanRR, double meanRRDeviation) {
    // A mean RR of 0.8 s with a deviation of 0.08 s gives 1.1; a negative deviation gives less
    // than 1.
    return meanRR > 0.0 ? (meanRR + meanRRDeviation) / meanRR : 0.0;
}

// A beat's RR is regular: 0.5 to 2.0 s and above 0.9 of its reference.
bool regularRR(const TBeat& beat) {
    const double rr = beat.getValue(TBeat::RR);
    const double reference = beat.getValue(TBeat::REFERENCE_RR);
    // A beat without a positive reference gets ratio 0 and so counts as irregular. An RR of 0.92 s
    // against a reference of 1.0 s passes; 0.9 s does not.
    const double ratio = reference > 0.0 ? rr / reference : 0.0;
    return rr >= 0.5 && rr <= 2.0 && ratio > 0.9;
}

// The first width seen, then any narrower one; 0 without a polar channel
// holding a width.
double narrowestPolarWidth(const TBeat& beat, int channelCount) {
    // 0 also stands for "none yet", so a stored width of 0 is replaced by the next channel's
    // width.
    double narrowest = 0.0;
    for (int c = 0; c < channelCount; ++c) {
        if (beat.getChannelValue(c, TBeat::QRS_POLARITY) == 0.0 ||
            !beat.hasChannelValue(c, TBeat::QRS_WIDTH))
            continue;
        const double width = beat.getChannelValue(c, TBeat::QRS_WIDTH);
        if (narrowest == 0.0 || width < narrowest) narrowest = width;
    }
    return narrowest;
}

}  // namespace

TClassLabelling::TClassLabelling(TBeatClassification& classification, const TBeatList* beatList,
                                 int channelCount, const TLabellingParameters& parameters,
                                 Progress progress)
    : classification(classification),
      beatList(beatList),
      channelCount(std::clamp(channelCount, 0, kMaxChannels)),
      parameters(parameters),
      progress(std::move(progress)) {}

void TClassLabelling::run() {
    collectClasses();
    if (entries.empty()) return;
    dominant = chooseDominant();
    // Set before the loop, because labelClass() passes over the dominant class unless it is paced,
    // and smaller classes may take over its type.
    entries[static_cast<std::size_t>(dominant)].beatClass->setLabel(kNormal, "");
    for (int p = 0; p < static_cast<int>(entries.size()); ++p) labelClass(p);
    labelSingleBeatClasses();
    for (int which = 0; which < TBeatClassification::kRRSubtypeCount; ++which)
        classification.addSubtypeLabel(kIndeterminate,
                                       TBeatClassification::getRRSubtypeLabel(which));
    labelRRSubtypes();
}

void TClassLabelling::collectClasses() {
    entries.clear();
    entries.reserve(static_cast<std::size_t>(std::max(0, classification.getClassCount())));
    for (TBeatClass* c = classification.getFirstClass(); c != nullptr;
         c = classification.getNextClass()) {
        Entry& e = entries.emplace_back();
        e.beatClass = c;
        e.members = c->getBeatCount();
        e.meanRR = c->getMeanRR();
        e.meanRRDeviation = c->getMeanRRDeviation();
        e.paced = c->isPaced();
    }
    // Equal sizes keep the iteration's (ascending id) order, so runs repeat.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.members > b.members; });
}

// Entries are sorted by size, so the first match is the largest class with a plausible mean RR, no
// pacing and a high enough reference ratio. If none qualifies, the largest class is taken,
// whatever its figures.
int TClassLabelling::chooseDominant() const {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (e.meanRR >= 0.5 && e.meanRR <= 1.5 && !e.paced &&
            referenceChoiceRatio(e.meanRR, e.meanRRDeviation) > parameters.normalRRRatio)
            return static_cast<int>(i);
    }
    return 0;
}

void TClassLabelling::labelClass(int position) {
    Entry& d = entries[static_cast<std::size_t>(position)];
    // Tested before the dominant position, so that a paced class that became dominant only as the
    // fallback ends up paced, not normal.
    if (d.paced) {
        d.beatClass->setLabel(kPaced, "");
        return;
    }
    if (position == dominant) return;
    int type = matchEarlierClass(position);
    if (type < 0) type = decideClassType(classFeatures(measure(position), parameters), parameters);
    d.beatClass->setLabel(type, "");
    // Positions that returned above report nothing. Position 10 of 40 classes reports 25 percent.
    if (position % 10 == 0 && progress)
        progress(position * 100.0 / static_cast<double>(entries.size()));
}

// Compares the class with larger ones, or equal ones sorted before it, which already have their
// type. Returns the type of the first one that is close in RR and correlates on at least one
// channel, or -1.
int TClassLabelling::matchEarlierClass(int position) {
    const Entry& d = withPatterns(position);
    int tried = 0;
    for (int k = 0; k < position && tried < kMaxTriedClasses; ++k) {
        const Entry& e = entries[static_cast<std::size_t>(k)];
        // By the sort order, all entries from here up to this position also have fewer than two
        // beats, so the search can end.
        if (e.members < 2) return -1;
        const int type = e.beatClass->getType();
        if (type == kPaced || type == kIndeterminate) continue;
        if (std::fabs(e.meanRR - d.meanRR) > kRRTolerance_s ||
            std::fabs(e.meanRRDeviation - d.meanRRDeviation) > kRRDeviationTolerance_s)
            continue;
        // Only classes that pass the cheap RR tests count towards the limit, since the correlation
        // is the costly part.
        ++tried;
        const Entry& earlier = withPatterns(k);
        for (int c = 0; c < channelCount; ++c) {
            const auto ch = static_cast<std::size_t>(c);
            if (convolutionPeakAbove(earlier.reversedPatterns[ch], d.patterns[ch],
                                     kMatchCorrelation))
                return type;
        }
    }
    return -1;
}

TClassMeasures TClassLabelling::measure(int position) {
    // Both references stay valid together, because withPatterns() fills entries in place and never
    // resizes the vector.
    const Entry& reference = withPatterns(dominant);
    const Entry& d = withPatterns(position);
    TClassMeasures m;
    for (int c = 0; c < channelCount; ++c) {
        const auto ch = static_cast<std::size_t>(c);
        const int polarity = d.beatClass->getPolarity(c);
        if (polarity == 0) continue;
        m.maxQRSWidth = std::max(m.maxQRSWidth, d.beatClass->getMeanQRSWidth(c));
        // Width counts on every channel where this class has a polarity; correlation also needs
        // one in the dominant class.
        if (reference.beatClass->getPolarity(c) != 0)
            m.maxCorrelation = std::max(
                m.maxCorrelation, convolutionPeak(reference.reversedPatterns[ch], d.patterns[ch]));
    }
    m.meanRR = d.meanRR;
    m.rrRatio = classRRRatio(d.meanRR, d.meanRRDeviation);
    m.memberCount = d.members;
    m.beatListCount = beatList != nullptr ? beatList->getCount() : 0;
    return m;
}

void TClassLabelling::labelSingleBeatClasses() {
    TBeat beat;
    for (const Entry& e : entries) {
        if (e.members > 1 || e.beatClass->getType() != kIndeterminate || beatList == nullptr)
            continue;
        // An unreadable beat must not be judged from a stale record.
        if (!e.beatClass->getBeat(0, beat)) continue;
        const int type = singleBeatType(beat, *beatList, channelCount);
        // A disabled type leaves the class indeterminate, so it still gets an RR subtype.
        if (!parameters.isDisabled(type)) e.beatClass->setLabel(type, "");
    }
}

void TClassLabelling::labelRRSubtypes() {
    for (const Entry& e : entries) {
        if (e.beatClass->getType() != kIndeterminate) continue;
        const double r = classRRRatio(e.meanRR, e.meanRRDeviation);
        int which = TBeatClassification::RR_NORMAL;
        // Tested first, because the 0 that marks a missing ratio would otherwise fall under the
        // premature bound.
        if (r <= 0.0)
            which = TBeatClassification::RR_UNDEFINED;
        else if (r < kPrematureBelow)
            which = TBeatClassification::RR_PREMATURE;
        else if (r > kCompensatoryAbove)
            which = TBeatClassification::RR_COMPENSATORY;
        e.beatClass->setLabel(kIndeterminate, TBeatClassification::getRRSubtypeLabel(which));
    }
}

TClassLabelling::Entry& TClassLabelling::withPatterns(int position) {
    Entry& e = entries[static_cast<std::size_t>(position)];
    // Many classes are compared with the same earlier ones, so the patterns are kept after the
    // first use.
    if (!e.patternsReady) {
        for (int c = 0; c < channelCount; ++c) {
            const auto ch = static_cast<std::size_t>(c);
            e.patterns[ch] = PeakOperand(e.beatClass->getAveragePattern(c));
            e.reversedPatterns[ch] = e.patterns[ch].reversed();
        }
        e.patternsReady = true;
    }
    return e;
}

int TClassLabelling::singleBeatType(const TBeat& beat, const TBeatList& beatList,
                                    int channelCount) {
    TBeat previous;
    TBeat next;
    // A beat at either end of the list, lacking a counted neighbour, stays indeterminate.
    if (!beatList.previousCountedBeat(beat.id, previous) ||
        !beatList.nextCountedBeat(beat.id, next))
        return kIndeterminate;
    if (!regularRR(beat) || (!regularRR(previous) && !regularRR(next))) return kIndeterminate;
    // With no polar width the narrowest is 0, which gives normal.
    return narrowestPolarWidth(beat, channelCount) > kSingleBeatWide_s ? kVentricular : kNormal;
}

double TClassLabelling::classRRRatio(double meanRR, double meanRRDeviation) {
    // The deviation is RR minus its reference, so subtracting it gives the mean reference. A mean
    // of 0.6 s and a deviation of -0.15 s give 0.75 s and a ratio of 0.8, which is premature.
    const double reference = meanRR - meanRRDeviation;
    return reference > 0.0 ? meanRR / reference : 0.0;
}
