/*
 * Groups beats by id and keeps running sums of their patterns, polarities, widths and RR values,
 * from which the means and the match test are computed. contributionOf works out what a single
 * beat brings, and apply adds it on joining or subtracts it on leaving, while merge adds whole
 * sums. matches compares a candidate with the means and leaves the class unchanged. Beats are read
 * from the list into local copies, so a new class id has to be written back.
 */
#include "model/TBeatClass.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/TBeat.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"

namespace {

// A beat fits a class only when its RR lies within this of the class's mean RR...
constexpr double kRRTolerance = 0.2;
// ...its prematurity (RR - reference RR) within this of the class's mean...
constexpr double kDeviationTolerance = 0.1;
// ...and its shape correlates above this with the average pattern somewhere.
constexpr double kMinimumCorrelation = 0.8;

// Truncation toward zero, saturated to the int range; NaN gives 0.
int truncateToInt(double x) {
    // Converting NaN or a value outside the int range is undefined in C++, so these cases are
    // answered before the cast.
    if (std::isnan(x)) return 0;
    // The limit lies one below INT_MIN because values between the two, such as INT_MIN - 0.5,
    // still truncate to INT_MIN.
    if (x <= static_cast<double>(INT_MIN) - 1.0) return INT_MIN;
    if (x >= static_cast<double>(INT_MAX) + 1.0) return INT_MAX;
    return static_cast<int>(x);
}

int sign(int x) { return (x > 0) - (x < 0); }

}  // namespace

// What one beat adds to the sums when it joins, and takes off when it leaves.
struct TBeatClass::Contribution {
    std::array<VectorPropio, kMaxChannels> patterns;
    std::array<int, kMaxChannels> polarities{};
    std::array<double, kMaxChannels> widths{};
    double rr = 0.0;
    double rrDeviation = 0.0;
};

// Members are initialised in the header's declaration order, so sampleRate must stay declared
// before patternLength. A rate of 200 gives 200 x 0.5 = 100 samples; without a signal both the
// length and the channel count are 0.
TBeatClass::TBeatClass(int id, TSignal* signal, TBeatList* beatList)
    : id(id),
      signal(signal),
      beatList(beatList),
      channelCount(signal ? std::clamp(signal->getChannelCount(), 0, kMaxChannels) : 0),
      sampleRate(signal ? signal->getSampleRate() : 0),
      patternLength(std::max(0, truncateToInt(sampleRate * (kWindowBefore + kWindowAfter)))) {
    // Sized now, so that patterns of the same length can be added from the first beat on.
    for (int c = 0; c < channelCount; ++c) patternSums[c] = VectorPropio(patternLength);
}

void TBeatClass::setLabel(int newType, std::string_view newSubtype) {
    if (newType < 0 || newType >= TBeatClassification::kTypeCount) return;
    // Built before any member is assigned, because the lookup can throw.
    std::string newLabel = TBeatClassification::getBasicTypeLabel(newType);
    if (!newSubtype.empty()) newLabel += "/" + std::string(newSubtype);
    type = newType;
    subtype = std::string(newSubtype);
    label = std::move(newLabel);
}

VectorPropio TBeatClass::getBeatPattern(const TBeat& beat, int channel) const {
    VectorPropio pattern(patternLength);
    // A valid channel also implies a signal, since the channel count is 0 without one; the read
    // below relies on this.
    if (!validChannel(channel) || patternLength == 0) return pattern;
    const double fiducial = beat.getChannelValue(channel, TBeat::FIDUCIAL);
    // A fiducial at 0.05 s and a rate of 200 give (0.05 - 0.1) x 200 = -10, so the start can be
    // negative.
    const int start = truncateToInt((fiducial - kWindowBefore) * sampleRate);
    signal->readSamples(channel, start, patternLength, pattern.data());
    // Without this a constant baseline offset would weigh in the correlation as if it were shape.
    pattern.subtractScalar(pattern.mean());
    return pattern;
}

TBeatClass::Contribution TBeatClass::contributionOf(const TBeat& beat) const {
    Contribution c;
    for (int ch = 0; ch < channelCount; ++ch) {
        c.patterns[ch] = getBeatPattern(beat, ch);
        // Normalised so that a tall beat weighs no more in the class's pattern sum than a small
        // one.
        c.patterns[ch].normalize();
        c.polarities[ch] = truncateToInt(beat.getChannelValue(ch, TBeat::QRS_POLARITY));
        // An unset width reads -1.0 and would lower the sum, so such a beat contributes 0.0.
        if (beat.hasChannelValue(ch, TBeat::QRS_WIDTH))
            c.widths[ch] = beat.getChannelValue(ch, TBeat::QRS_WIDTH);
    }
    c.rr = beat.getValue(TBeat::RR);
    // Negative for an early beat: RR 0.6 against a reference of 0.8 gives -0.2.
    c.rrDeviation = beat.getValue(TBeat::RR) - beat.getValue(TBeat::REFERENCE_RR);
    return c;
}

// Negating a double is exact, so a removal takes off exactly what the
// addition put on (up to the rounding of the sums in between).
void TBeatClass::apply(const Contribution& c, int direction) {
    for (int ch = 0; ch < channelCount; ++ch) {
        if (direction > 0)
            patternSums[ch].addVector(c.patterns[ch]);
        else
            patternSums[ch].subtractVector(c.patterns[ch]);
        polaritySums[ch] += direction * c.polarities[ch];
        qrsWidthSums[ch] += direction * c.widths[ch];
    }
    rrSum += direction * c.rr;
    rrDeviationSum += direction * c.rrDeviation;
}

void TBeatClass::addBeat(int beatId) {
    TBeat beat;
    if (beatList == nullptr || !beatList->getBeat(beatId, beat)) return;
    // No check for duplicates is made: an id added twice is listed twice and counts twice in the
    // means.
    memberIds.push_back(beatId);
    // An unset spike reads -1.0, so this test needs no separate check of the set flag.
    if (beat.getValue(TBeat::PACEMAKER_SPIKE) > 0) paced = true;
    apply(contributionOf(beat), +1);
    beat.classId = id;
    beatList->setBeat(beat);
}

void TBeatClass::removeBeat(int beatId) {
    const auto member = std::find(memberIds.begin(), memberIds.end(), beatId);
    if (member == memberIds.end()) return;
    memberIds.erase(member);
    TBeat beat;
    // The contribution is computed afresh from the beat's present record, so it cancels the
    // earlier one only if the beat's values have not changed since it joined. Take a beat out
    // before changing its values, and add it again afterwards.
    if (beatList != nullptr && beatList->getBeat(beatId, beat)) apply(contributionOf(beat), -1);
}

bool TBeatClass::getBeat(int index, TBeat& beat) const {
    if (index < 0 || index >= getBeatCount() || beatList == nullptr) return false;
    return beatList->getBeat(memberIds[index], beat);
}

void TBeatClass::merge(const TBeatClass& other) {
    // Merging a class with itself would append to the very list being walked, and the loop would
    // not reach its end.
    if (&other == this || beatList == nullptr) return;
    TBeat beat;
    for (int i = 0; i < other.getBeatCount(); ++i) {
        if (!other.getBeat(i, beat)) continue;
        memberIds.push_back(beat.id);
        beat.classId = id;
        beatList->setBeat(beat);
    }
    // Adding the sums saves reading each member's samples again. It needs both classes to share
    // channels and pattern length, as classes of the same signal do.
    for (int ch = 0; ch < channelCount; ++ch) {
        patternSums[ch].addVector(other.patternSums[ch]);
        polaritySums[ch] += other.polaritySums[ch];
        qrsWidthSums[ch] += other.qrsWidthSums[ch];
    }
    rrSum += other.rrSum;
    rrDeviationSum += other.rrDeviationSum;
}

VectorPropio TBeatClass::getAveragePattern(int channel) const {
    if (!validChannel(channel) || getBeatCount() == 0) return VectorPropio(patternLength);
    VectorPropio average = scaleVector(1.0 / getBeatCount(), patternSums[channel]);
    average.normalize();
    return average;
}

double TBeatClass::getMeanRR() const { return getBeatCount() > 0 ? rrSum / getBeatCount() : 0.0; }

double TBeatClass::getMeanRRDeviation() const {
    return getBeatCount() > 0 ? rrDeviationSum / getBeatCount() : 0.0;
}

int TBeatClass::getPolarity(int channel) const {
    // Polarities +1, +1 and -1 sum to 1 and give 1; an even split gives 0.
    return validChannel(channel) ? sign(polaritySums[channel]) : 0;
}

double TBeatClass::getMeanQRSWidth(int channel) const {
    if (!validChannel(channel) || getBeatCount() == 0) return 0.0;
    return qrsWidthSums[channel] / getBeatCount();
}

bool TBeatClass::matches(const TBeat& beat) const {
    for (int ch = 0; ch < channelCount; ++ch)
        if (truncateToInt(beat.getChannelValue(ch, TBeat::QRS_POLARITY)) != getPolarity(ch))
            return false;
    // The rhythm test is a few subtractions, while the shape test reads samples and convolves, so
    // it runs last and only when needed.
    return matchesRhythm(beat) && matchesShape(beat);
}

bool TBeatClass::matchesRhythm(const TBeat& beat) const {
    const double rr = beat.getValue(TBeat::RR);
    if (std::fabs(getMeanRR() - rr) > kRRTolerance) return false;
    // This catches early beats that the wider RR test lets through: with mean RR 0.8 and mean
    // deviation 0, an RR of 0.65 against a reference of 0.8 passes the first test, but its
    // deviation of -0.15 fails here.
    const double deviation = rr - beat.getValue(TBeat::REFERENCE_RR);
    return std::fabs(getMeanRRDeviation() - deviation) <= kDeviationTolerance;
}

bool TBeatClass::matchesShape(const TBeat& beat) const {
    for (int ch = 0; ch < channelCount; ++ch) {
        // An empty class, its sums at zero, has polarity 0 on every channel, so all are skipped
        // and it matches nothing, even where a short RR passed the rhythm test against a mean of
        // 0.
        if (getPolarity(ch) == 0) continue;
        VectorPropio pattern = getBeatPattern(beat, ch);
        pattern.normalize();
        // Convolving with the reversed pattern gives the cross-correlation over a range of shifts,
        // so taking the maximum tolerates a slightly displaced fiducial point. Both patterns have
        // unit length, which makes the threshold independent of amplitude.
        const VectorPropio correlation = convolve(pattern.reversed(), getAveragePattern(ch));
        if (correlation.maxValue() > kMinimumCorrelation) return true;
    }
    return false;
}

// The sums are not recomputed, so the caller must set those belonging to these ids; the means
// divide them by this list's size.
void TBeatClass::setBeatIds(std::vector<int> ids) { memberIds = std::move(ids); }

std::vector<double> TBeatClass::getPatternSum(int channel) const {
    if (!validChannel(channel)) return {};
    const double* sum = patternSums[channel].data();
    return std::vector<double>(sum, sum + patternLength);
}

bool TBeatClass::setPatternSum(int channel, std::span<const double> values) {
    // The copy below has no bound of its own; the equal size keeps it inside the sum's storage.
    if (!validChannel(channel) || values.size() != static_cast<std::size_t>(patternLength))
        return false;
    std::copy(values.begin(), values.end(), patternSums[channel].data());
    return true;
}

int TBeatClass::getPolaritySum(int channel) const {
    return validChannel(channel) ? polaritySums[channel] : 0;
}

void TBeatClass::setPolaritySum(int channel, int value) {
    if (validChannel(channel)) polaritySums[channel] = value;
}

double TBeatClass::getQRSWidthSum(int channel) const {
    return validChannel(channel) ? qrsWidthSums[channel] : 0.0;
}

void TBeatClass::setQRSWidthSum(int channel, double value) {
    if (validChannel(channel)) qrsWidthSums[channel] = value;
}
