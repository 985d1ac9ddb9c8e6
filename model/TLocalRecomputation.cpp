#include "model/TLocalRecomputation.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"

namespace {

// Neighbours further than this from the edited beat are left alone.
constexpr double kWindowSeconds = 8.0;
// RR values at or above this are not typical rhythm.
constexpr double kMaxTypicalRR = 2.0;
constexpr int kMaxMisses = 50;
constexpr int kMinCandidateSize = 2;
constexpr double kMinRegularRR = 0.5;
constexpr double kMinRegularRatio = 0.9;
constexpr double kMaxNormalQRSWidth = 0.14;

// The element at count / 2 of the sorted values: the middle one, or the upper
// of the two middle ones; 0 when there is none.
double upperMedian(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool hasRegularRhythm(const TBeat& beat) {
    const double rr = beat.getValue(TBeat::RR);
    const double reference = beat.getValue(TBeat::REFERENCE_RR);
    const double ratio = reference > 0.0 ? rr / reference : 0.0;
    return rr >= kMinRegularRR && rr <= kMaxTypicalRR && ratio > kMinRegularRatio;
}

// Over the channels that show a QRS and carry a width; 0 when none does.
double narrowestQRS(const TBeat& beat) {
    double narrowest = 0.0;
    for (int c = 0; c < TBeat::kMaxChannels; ++c) {
        if (beat.getChannelValue(c, TBeat::QRS_POLARITY) == 0.0 ||
            !beat.hasChannelValue(c, TBeat::QRS_WIDTH))
            continue;
        const double width = beat.getChannelValue(c, TBeat::QRS_WIDTH);
        if (width < narrowest || narrowest == 0.0) narrowest = width;
    }
    return narrowest;
}

}  // namespace

TLocalRecomputation::TLocalRecomputation(TBeatList& beats, TBeatClassification& classification)
    : beats(beats), classification(classification) {}

double TLocalRecomputation::beatDistance(const TBeat& earlier, const TBeat& later) const {
    const TSignal* signal = classification.getSignal();
    const int channels = signal ? signal->getChannelCount() : 0;
    double result = 0.0;
    for (int c = 0; c < channels; ++c) {
        const bool rWaves =
            earlier.hasChannelValue(c, TBeat::R_WAVE) && later.hasChannelValue(c, TBeat::R_WAVE);
        const int point = rWaves ? TBeat::R_WAVE : TBeat::FIDUCIAL;
        const double d =
            std::fabs(later.getChannelValue(c, point) - earlier.getChannelValue(c, point));
        if (d < result || result == 0.0) result = d;
    }
    return result;
}

std::vector<TBeat> TLocalRecomputation::countedBefore(const TBeat& edited, int n) const {
    std::vector<TBeat> found;  // nearest first
    TBeat beat;
    for (int at = edited.id; static_cast<int>(found.size()) < n; at = beat.id) {
        if (!beats.previousCountedBeat(at, beat) || edited.time - beat.time > kWindowSeconds) break;
        found.push_back(beat);
    }
    return found;
}

std::vector<TBeat> TLocalRecomputation::countedAfter(const TBeat& edited, int n) const {
    std::vector<TBeat> found;  // nearest first
    TBeat beat;
    for (int at = edited.id; static_cast<int>(found.size()) < n; at = beat.id) {
        if (!beats.nextCountedBeat(at, beat) || beat.time - edited.time > kWindowSeconds) break;
        found.push_back(beat);
    }
    return found;
}

void TLocalRecomputation::updateHeartRate(int index, int n) {
    TBeat edited;
    if (!beats.getBeat(index, edited)) return;
    const std::vector<TBeat> earlier = countedBefore(edited, n);
    std::vector<TBeat> later = countedAfter(edited, n);

    // Slots 0..n-1 hold the earlier beats in time order, n..2n-1 the later
    // ones; the edited beat is in none. Empty slots hold no RR.
    std::vector<std::optional<double>> slotRR(2 * static_cast<std::size_t>(n));
    for (std::size_t i = 0; i < earlier.size(); ++i)
        slotRR[n - 1 - i] = earlier[i].getValue(TBeat::RR);
    for (std::size_t i = 0; i < later.size(); ++i) slotRR[n + i] = later[i].getValue(TBeat::RR);

    for (std::size_t i = 0; i < later.size(); ++i) {
        std::vector<double> typical;
        for (std::size_t k = i; k < i + n; ++k)
            if (slotRR[k] && *slotRR[k] > 0.0 && *slotRR[k] < kMaxTypicalRR)
                typical.push_back(*slotRR[k]);
        const double reference = upperMedian(std::move(typical));
        TBeat changed = later[i];
        changed.setValue(TBeat::REFERENCE_RR, reference);
        changed.setValue(TBeat::HEART_RATE, reference > 0.0 ? 60.0 / reference : 0.0);
        storeRhythm(later[i], changed);
    }
}

TBeatClass* TLocalRecomputation::classOf(const TBeat& beat) {
    if (beat.classId == 0) return classification.getUnclassifiedClass();
    if (beat.classId < 0) return classification.getDeletedClass();
    return classification.getClass(beat.classId);
}

void TLocalRecomputation::storeRhythm(const TBeat& stored, const TBeat& changed) {
    if (TBeatClass* own = classOf(stored)) {
        const auto deviation = [](const TBeat& b) {
            return b.getValue(TBeat::RR) - b.getValue(TBeat::REFERENCE_RR);
        };
        own->setRRSum(own->getRRSum() + changed.getValue(TBeat::RR) - stored.getValue(TBeat::RR));
        own->setRRDeviationSum(own->getRRDeviationSum() + deviation(changed) - deviation(stored));
    }
    beats.setBeat(changed);
}

bool TLocalRecomputation::compareClassSize(const TBeatClass* a, const TBeatClass* b) {
    return a->getBeatCount() > b->getBeatCount();
}

// Kept by id: this pass may delete a class that it emptied.
std::vector<int> TLocalRecomputation::candidatesBySize() {
    std::vector<TBeatClass*> classes;
    for (TBeatClass* c = classification.getFirstClass(); c; c = classification.getNextClass())
        classes.push_back(c);
    std::stable_sort(classes.begin(), classes.end(), compareClassSize);
    std::vector<int> ids;
    for (const TBeatClass* c : classes) ids.push_back(c->getId());
    return ids;
}

void TLocalRecomputation::updateBeatLabels(int index, int n) {
    const std::vector<int> candidates = candidatesBySize();
    TBeat edited;
    if (!beats.getBeat(index, edited)) return;
    std::vector<TBeat> examined{edited};
    const std::vector<TBeat> later = countedAfter(edited, n);
    examined.insert(examined.end(), later.begin(), later.end());

    for (const TBeat& beat : examined) {
        if (beat.classId < 0 || beat.getValue(TBeat::RR) <= 0.0 || keepsItsClass(beat)) continue;
        leaveClass(beat);
        relabel(beat, candidates);
    }
}

// A beat stays in a class that is gone, a paced class, or a class of at least
// two members that it matches.
bool TLocalRecomputation::keepsItsClass(const TBeat& beat) {
    if (beat.classId == 0) return false;
    TBeatClass* own = classification.getClass(beat.classId);
    return !own || own->getType() == TBeatClassification::PACED ||
           (own->getBeatCount() >= kMinCandidateSize && own->matches(beat));
}

void TLocalRecomputation::leaveClass(const TBeat& beat) {
    if (beat.classId == 0) {
        classification.getUnclassifiedClass()->removeBeat(beat.id);
        return;
    }
    TBeatClass* own = classification.getClass(beat.classId);
    own->removeBeat(beat.id);
    if (own->getBeatCount() == 0) classification.deleteClass(beat.classId);
}

void TLocalRecomputation::relabel(const TBeat& beat, const std::vector<int>& candidates) {
    TBeatClass* alone = classification.newClass();
    alone->addBeat(beat.id);
    int type = typeOfMatchingCandidate(beat, candidates);
    if (type < 0)
        type = looksNormal(beat) ? TBeatClassification::NORMAL : TBeatClassification::INDETERMINATE;
    alone->setLabel(type, "");
}

// The basic type of the first candidate the beat matches; -1 when the search
// reaches a class of fewer than two members (a class this pass deleted counts
// as empty) or gives up after 50 misses. Paced and indeterminate classes are
// passed over.
int TLocalRecomputation::typeOfMatchingCandidate(const TBeat& beat,
                                                 const std::vector<int>& candidates) {
    int misses = 0;
    for (const int id : candidates) {
        TBeatClass* candidate = classification.getClass(id);
        if (!candidate || candidate->getBeatCount() < kMinCandidateSize) return -1;
        if (candidate->getType() == TBeatClassification::PACED ||
            candidate->getType() == TBeatClassification::INDETERMINATE)
            continue;
        if (candidate->matches(beat)) return candidate->getType();
        if (++misses >= kMaxMisses) return -1;
    }
    return -1;
}

// Regular rhythm at the previous, this and the next counted beat and a narrow
// QRS.
bool TLocalRecomputation::looksNormal(const TBeat& beat) const {
    TBeat previous;
    TBeat next;
    if (!beats.previousCountedBeat(beat.id, previous) || !beats.nextCountedBeat(beat.id, next))
        return false;
    return hasRegularRhythm(previous) && hasRegularRhythm(beat) && hasRegularRhythm(next) &&
           narrowestQRS(beat) < kMaxNormalQRSWidth;
}
