/*
 * Locates the waves of one beat from extrema and sign changes of the filter scales. A pair of
 * opposite extrema brackets a wave: their order gives its polarity and the zero crossing between
 * them its peak. delineateBeat runs the stages in a fixed order, because each one reads positions
 * that earlier ones left in the record, and an unset position makes it fall back on a coarser
 * reference. The only state carried between beats is the T end held by the caller, which limits
 * the next P search.
 */
#include "engine/detection/TWaveDelineator.h"

#include <cmath>

namespace {

using BeatData = TQRSDetector::BeatData;

// Zero has a sign of its own, so firstCrossing passes over exact zeros when it looks for 1 or -1.
int signOf(double x) { return x > 0.0 ? 1 : (x < 0.0 ? -1 : 0); }

bool isSet(int position) { return position > TQRSDetector::kUnset; }

}  // namespace

TWaveDelineator::TWaveDelineator(const std::array<const TFilterWindow<double>*, 4>& windows,
                                 double sampleRate)
    : scales(windows), rate(sampleRate) {}

// Compares with the samples d away, not the adjacent ones, and strictly: 1, 3, 2 is an extremum,
// 1, 3, 3 is not.
bool TWaveDelineator::extremum(int scale, int i, int d) const {
    const double before = w(scale, i - d);
    const double x = w(scale, i);
    const double after = w(scale, i + d);
    return (before < x && x > after) || (before > x && x < after);
}

// Positions are formed in double and truncated toward zero only here.
int TWaveDelineator::seconds(double position) const { return static_cast<int>(position); }

void TWaveDelineator::delineateBeat(TEndState& lastTEnd, double thr2, double thr4, int p, int z,
                                    double meanRR, BeatData& record) const {
    // Clears what an earlier beat left, since the stages below decide by isSet.
    record = BeatData{};
    record.fiducial = p;
    delineateQRS(thr2, p, record);
    // Needs the QRS positions just found and the previous beat's T end, so it must run before
    // lastTEnd is overwritten below.
    delineateP(lastTEnd, thr4, p, record);
    delineateT(thr4, p, z, meanRR, record);
    if (isSet(record.rPeak)) findIsoPoint(record);
    // Comes after delineateT because the T peak limits its search.
    findSTPoint(record);
    lastTEnd.position = nextTEnd(p, record);
    lastTEnd.has = true;
}

// ------------------------------------------------------------------ QRS

void TWaveDelineator::delineateQRS(double thr2, int p, BeatData& r) const {
    Extrema e;
    double largest = 0.0;
    double smallest = 0.0;
    // Looks 0.1 s to either side of p, 20 samples at 200 Hz. The sign of the value, not the shape
    // of the extremum, decides which side it counts for, and the earlier of two equal values is
    // kept.
    for (int i = seconds(p - 0.1 * rate); i <= p + 0.1 * rate; ++i) {
        if (!extremum23(2, i)) continue;
        const double v = w(2, i);
        if (v > largest) {
            largest = v;
            e.posI = i;
            e.hasPos = true;
        } else if (v < smallest) {
            smallest = v;
            e.negI = i;
            e.hasNeg = true;
        }
    }
    // Leaves only the fiducial set; the P and T searches then work from p.
    if (!e.hasPos || !e.hasNeg) return;
    if (e.negI < e.posI) {
        uprightQRS(thr2, e, r);
    } else {
        invertedQRS(thr2, e, r);
    }
}

// The extremum beyond `start` (below it or above it) that goes furthest, over i from `from` towards
// `limit`.
bool TWaveDelineator::searchBoundary(int from, double limit, int step, double start, bool below,
                                     int& found) const {
    // Serves as both threshold and best value so far. Starting at -5 and looking below, the values
    // -3, -8, -6, -12 select -8 and then -12. Without a hit, found keeps the caller's value.
    double current = start;
    bool any = false;
    for (int i = from; step > 0 ? i <= limit : i >= limit; i += step) {
        if (!extremum23(2, i)) continue;
        const double v = w(2, i);
        if (below ? v < current : v > current) {
            current = v;
            found = i;
            any = true;
        }
    }
    return any;
}

// The first j from `from` towards `to` (inclusive) whose value has the sign;
// to + step when there is none.
int TWaveDelineator::firstCrossing(int scale, int from, int to, int step, int sign) const {
    // The result past the end is usable by callers that step back by one: they then land on the
    // last position searched.
    int j = from;
    for (; step > 0 ? j <= to : j >= to; j += step)
        if (signOf(w(scale, j)) == sign) return j;
    return j;
}

// Of a crossing and its neighbour, the one nearer to zero; the neighbour on a tie.
int TWaveDelineator::smallerOf(int scale, int j, int neighbour) const {
    // For -2 at the neighbour and 5 at j, the neighbour wins.
    return std::abs(w(scale, neighbour)) <= std::abs(w(scale, j)) ? neighbour : j;
}

void TWaveDelineator::uprightQRS(double thr2, const Extrema& e, BeatData& r) const {
    r.qrsPolarity = 1;
    // The search runs from a negative to a positive value, so it ends at posI at the latest. With
    // -6, -2, 5 at 100 to 102 the crossing is 102 and the R peak 101.
    const int crossing = firstCrossing(2, e.negI, e.posI, 1, 1);
    r.rPeak = smallerOf(2, crossing, crossing - 1);
    int end = 0;
    // A negative extremum within 0.05 s after posI marks the end of the QRS. The S point is the
    // last sample before the scale turns negative: 4, 2, -1 from 100 gives 101. Without such an
    // extremum the S point stays unset and the end is put 0.04 s after posI.
    if (searchBoundary(e.posI, e.posI + 0.05 * rate, 1, -0.1 * thr2, true, end) && end > e.posI) {
        r.qrsEnd = seconds(end + 0.005 * rate);
        r.sPoint = firstCrossing(2, e.posI, end - 1, 1, -1) - 1;
    } else {
        r.qrsEnd = seconds(e.posI + 0.05 * rate - 0.01 * rate);
    }
    int onset = 0;
    // The mirror image to the left: a positive extremum before negI gives the onset, and the Q
    // point is the sample just after the nearest positive one.
    if (searchBoundary(e.negI, e.negI - 0.05 * rate, -1, 0.1 * thr2, false, onset) &&
        onset < e.negI) {
        r.qrsOnset = seconds(onset - 0.005 * rate);
        r.qPoint = firstCrossing(2, e.negI, onset + 1, -1, 1) + 1;
    } else {
        r.qrsOnset = seconds(e.negI - 0.05 * rate + 0.01 * rate);
    }
}

void TWaveDelineator::invertedQRS(double thr2, const Extrema& e, BeatData& r) const {
    r.qrsPolarity = -1;
    const int first = firstCrossing(2, e.posI, e.negI, 1, -1);
    // The role of this central crossing is open until both sides have been searched.
    const int x = smallerOf(2, first, first - 1);
    int earlier = TQRSDetector::kUnset;
    int onset = 0;
    // A negative extremum before posI means a further crossing ahead of the central one.
    if (searchBoundary(e.posI, e.posI - 0.05 * rate, -1, -0.1 * thr2, true, onset) &&
        onset < e.posI) {
        r.qrsOnset = seconds(onset - 0.005 * rate);
        earlier = firstCrossing(2, e.posI, onset + 1, -1, -1) + 1;
    } else {
        r.qrsOnset = seconds(e.posI - 0.05 * rate + 0.01 * rate);
    }
    int later = TQRSDetector::kUnset;
    int end = 0;
    if (searchBoundary(e.negI, e.negI + 0.05 * rate, 1, 0.1 * thr2, false, end) && end > e.negI) {
        r.qrsEnd = seconds(end + 0.005 * rate);
        later = firstCrossing(2, e.negI, end - 1, 1, 1) - 1;
    } else {
        r.qrsEnd = seconds(e.negI + 0.05 * rate - 0.01 * rate);
    }
    // An earlier crossing becomes R and the central one S, even if a later one exists too. With
    // only a later one, the central crossing is Q and the later one R. With neither, Q and S share
    // the central crossing and R stays unset, so delineateBeat skips the isoelectric point.
    if (isSet(earlier)) {
        r.rPeak = earlier;
        r.sPoint = x;
    } else if (isSet(later)) {
        r.qPoint = x;
        r.rPeak = later;
    } else {
        r.qPoint = r.sPoint = x;
    }
}

// ------------------------------------------------------------------ P and T

// Largest and smallest extremum (distance 2) of scale 2^4 beyond the limit in
// magnitude, over i from `from` up to `to`; both tested at every position.
TWaveDelineator::Extrema TWaveDelineator::waveExtrema(int from, double to, double limit) const {
    Extrema e;
    double largest = 0.0;
    double smallest = 0.0;
    for (int i = from; i <= to; ++i) {
        const double v = w(4, i);
        // The limit is exclusive, and a value has to pass it before its neighbours are read.
        if (!(std::abs(v) > limit) || !extremum(4, i, 2)) continue;
        if (v > largest) {
            largest = v;
            e.posI = i;
            e.hasPos = true;
        }
        if (v < smallest) {
            smallest = v;
            e.negI = i;
            e.hasNeg = true;
        }
    }
    return e;
}

void TWaveDelineator::delineateP(const TEndState& lastTEnd, double thr4, int p, BeatData& r) const {
    int start = 0;
    // A previous T end less than 0.3 s before p keeps that T wave out of the search. At 200 Hz
    // with p = 500, a T end at 460 lies above 440 and the search starts at 470; one at 430 is
    // ignored.
    if (lastTEnd.has && lastTEnd.position > p - 0.3 * rate) {
        start = seconds(lastTEnd.position + 0.05 * rate);
    } else if (isSet(r.qrsOnset)) {
        start = seconds(r.qrsOnset - 0.25 * rate);
    } else if (isSet(r.qPoint)) {
        start = seconds(r.qPoint - 0.25 * rate);
    } else if (isSet(r.rPeak)) {
        start = seconds(r.rPeak - 0.3 * rate);
    } else {
        start = seconds(p - 0.3 * rate);
    }
    // The end follows the same order of references. If it falls before start, waveExtrema finds
    // nothing and the P wave stays unset.
    int end = 0;
    if (isSet(r.qrsOnset)) {
        end = seconds(r.qrsOnset - 0.005 * rate);
    } else if (isSet(r.qPoint)) {
        end = seconds(r.qPoint - 0.01 * rate);
    } else if (isSet(r.rPeak)) {
        end = seconds(r.rPeak - 0.05 * rate);
    } else {
        end = seconds(p - 0.05 * rate);
    }
    const Extrema e = waveExtrema(start, end, 0.3 * thr4);
    if (!e.hasPos || !e.hasNeg) return;
    if (e.negI < e.posI) {
        // Walks back from the later extremum, so among several crossings the one closest to the
        // QRS is taken; the neighbour is therefore j + 1.
        const int j = firstCrossing(4, e.posI, e.negI, -1, -1);
        r.pPeak = smallerOf(4, j, j + 1);
        r.pPolarity = 1;
        r.pOnset = seconds(e.negI - 0.01 * rate);
        r.pEnd = seconds(e.posI + 0.01 * rate);
    } else {
        const int j = firstCrossing(4, e.negI, e.posI, -1, 1);
        r.pPeak = smallerOf(4, j, j + 1);
        r.pPolarity = -1;
        r.pOnset = seconds(e.posI - 0.01 * rate);
        r.pEnd = seconds(e.negI + 0.01 * rate);
    }
}

void TWaveDelineator::delineateT(double thr4, int p, int z, double meanRR, BeatData& r) const {
    const int start = seconds(p + 0.1 * rate);
    const double nextBound = z - 0.1 * rate;
    int end = 0;
    // True when the next QRS is less than 0.45 s away; the search then stops 0.1 s before it.
    if (nextBound < p + 0.35 * rate) {
        end = seconds(nextBound);
    } else {
        // A mean RR of 0.6 s gives a window end of 0.3 s after p; from 0.7 s on it is fixed at 0.4
        // s.
        end = meanRR >= 0.7 ? seconds(p + 0.4 * rate) : seconds(p + 0.5 * meanRR * rate);
        // Still needed for gaps of 0.45 to 0.5 s: at 200 Hz with p = 1000 and z = 1094, the end
        // 1080 is cut to 1074.
        if (end > nextBound) end = seconds(nextBound);
    }
    const Extrema e = waveExtrema(start, end, 0.5 * thr4);
    if (!e.hasPos || !e.hasNeg) return;
    if (e.negI < e.posI) {
        // Unlike the P search, this walks forward from the earlier extremum and takes the first
        // crossing after it.
        const int j = firstCrossing(4, e.negI, e.posI, 1, 1);
        r.tPeak = smallerOf(4, j, j - 1);
        r.tPolarity = 1;
        r.tOnset = seconds(e.negI - 0.02 * rate);
        r.tEnd = seconds(e.posI + 0.02 * rate);
    } else {
        const int j = firstCrossing(4, e.posI, e.negI, 1, -1);
        r.tPeak = smallerOf(4, j, j - 1);
        r.tPolarity = -1;
        r.tOnset = seconds(e.posI - 0.02 * rate);
        r.tEnd = seconds(e.negI + 0.02 * rate);
    }
}

// ------------------------------------------------------------------ iso, ST, T end

void TWaveDelineator::findIsoPoint(BeatData& r) const {
    const bool hasQ = isSet(r.qPoint);
    const int lower = hasQ ? seconds(r.qPoint - 0.1 * rate) : seconds(r.rPeak - 0.2 * rate);
    int i = hasQ ? seconds(r.qPoint - 0.01 * rate) : seconds(r.rPeak - 0.02 * rate);
    // Walks back from just before Q, or R when Q is unset, and stops at the first flat spot, where
    // half the difference of the two neighbours is below 0.1 on either scale. The lower limit
    // itself is not tested, and without a flat spot isoPoint stays unset.
    for (; i > lower; --i) {
        if (std::abs(w(4, i - 1) - w(4, i + 1)) * 0.5 < 0.1 ||
            std::abs(w(3, i - 1) - w(3, i + 1)) * 0.5 < 0.1) {
            r.isoPoint = i;
            return;
        }
    }
}

void TWaveDelineator::findSTPoint(BeatData& r) const {
    int a = 0;
    if (isSet(r.sPoint)) {
        a = seconds(r.sPoint + 0.01 * rate);
    } else if (isSet(r.rPeak)) {
        a = seconds(r.rPeak + 0.05 * rate);
    } else {
        return;
    }
    const int end = isSet(r.tPeak) ? seconds(r.tPeak - 0.05 * rate) : seconds(a + 0.2 * rate);
    // There is no early exit, so the last match wins. A single sign change between 120 and 121
    // matches i = 119 to 122 and yields 122, if the range reaches that far.
    for (int i = a; i <= end; ++i)
        if (signOf(w(4, i - 2)) != signOf(w(4, i + 2))) r.stPoint = i;
}

int TWaveDelineator::nextTEnd(int p, const BeatData& r) const {
    // Goes from the measured end to ever rougher estimates, so the next beat's P search has a
    // value even when no T wave was found. At 200 Hz a beat with only a QRS end at 510 gives 570.
    if (isSet(r.tEnd)) return r.tEnd;
    if (isSet(r.tPeak)) return seconds(r.tPeak + 0.1 * rate);
    if (isSet(r.tOnset)) return seconds(r.tOnset + 0.2 * rate);
    if (isSet(r.qrsEnd)) return seconds(r.qrsEnd + 0.3 * rate);
    if (isSet(r.sPoint)) return seconds(r.sPoint + 0.4 * rate);
    if (isSet(r.rPeak)) return seconds(r.rPeak + 0.4 * rate);
    return seconds(p + 0.4 * rate);
}
