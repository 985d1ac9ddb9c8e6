// Beat building and measurement of TQRSDetector: from a merged candidate set
// to an appended, held or dropped beat.

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/detection/TQRSDetector.h"
#include "model/TBeatList.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "model/VectorPropio.h"

namespace {

// The reference RR takes the intervals between these fractions of itself.
constexpr double kShortestRRRatio = 0.7;
constexpr double kLongestRRRatio = 1.4;

// Truncation toward zero without undefined behaviour outside the int range.
int truncated(double v) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Reads into `window`, made `length` long first when it is not.
const VectorPropio& readWindow(TSignal* source, int c, int start, int length,
                               VectorPropio& window) {
    // The buffer is reused while the length stays the same. The returned reference is to `window`
    // itself, so the next read into that window overwrites what it shows.
    if (window.count() != length) window = VectorPropio(length);
    source->readSamples(c, start, length, window.data());
    return window;
}

// Samples of the window at a rail, in runs of at least two.
struct RailRuns {
    int runs = 0;
    int samples = 0;
};

// Single samples at a rail are ignored. With 1 for a sample at the rail, 1 0 1 1 0 1 1 1 gives two
// runs and five samples.
template <class AtRail>
RailRuns countRailRuns(const VectorPropio& v, AtRail atRail) {
    RailRuns result;
    int length = 0;
    auto closeRun = [&] {
        if (length >= 2) {
            ++result.runs;
            result.samples += length;
        }
        length = 0;
    };
    for (int i = 0; i < v.count(); ++i) {
        if (atRail(v[i])) {
            ++length;
        } else {
            closeRun();
        }
    }
    // Counts a run that lasts to the end of the window, which no later sample closes.
    closeRun();
    return result;
}

}  // namespace

// ------------------------------------------------------------------ helpers

// Plain comparisons (no NaN reaches here), which the compiler vectorises.
void TQRSDetector::minMax(const VectorPropio& v, double& min, double& max) {
    // Reads the first sample unconditionally, so the window must not be empty; isClipped checks
    // this before its call.
    const double* x = v.data();
    double low = x[0];
    double high = x[0];
    for (int i = 1; i < v.count(); ++i) {
        low = x[i] < low ? x[i] : low;
        high = x[i] > high ? x[i] : high;
    }
    min = low;
    max = high;
}

// Runs are counted at the rails of the recorder's range, not at the window's
// own extremes: a tall clean R wave over a flat baseline has long runs near
// its window's minimum, yet nothing in it is clipped.
bool TQRSDetector::isClipped(const VectorPropio& samples, int rate, int bits) {
    // For 10 bits the margin is 8, so the rails are reached at -504 and below or at 503 and above.
    // An empty window keeps min and max at 0, between the rails, and counts as not clipped.
    const double margin = std::ldexp(2.0, bits - 8);
    const double low = -std::ldexp(1.0, bits - 1) + margin;
    const double high = std::ldexp(1.0, bits - 1) - 1.0 - margin;
    double min = 0.0;
    double max = 0.0;
    if (samples.count() > 0) minMax(samples, min, max);
    if (min > low && max < high) return false;  // nothing at a rail
    const RailRuns lows = countRailRuns(samples, [low](double x) { return x <= low; });
    const RailRuns highs = countRailRuns(samples, [high](double x) { return x >= high; });
    // At 250 Hz the limit is 87 samples. Each rail is judged by itself: three runs at the low one
    // and three at the high one do not add up to the four needed.
    const int limit = (rate * 35) / 100;
    return lows.runs >= 4 || highs.runs >= 4 || lows.samples > limit || highs.samples > limit;
}

int TQRSDetector::sampleAt(int c, int position) const {
    // An unset point reads as a sample outside the signal: 0.
    return isSet(position) ? signal->getSample(c, position) : 0;
}

// ------------------------------------------------------------------ building

void TQRSDetector::buildBeat(CandidateSet& set, const ChannelFlags& takesPart) {
    // A candidate set passes the time tests, then the channel checks, is measured, and is finally
    // compared with the rhythm. `accept` turning false does not drop the beat but holds it back
    // until the next beat shows whether it was real.
    if (beatList == nullptr) return;
    const double t = signal->samplesToSeconds(set[0].fiducial);
    if (!passesTimeTests(t)) return;
    const int channels = signal->getChannelCount();
    bool accept = true;
    int usable = 0;
    bool anyFair = false;
    for (int c = 0; c < channels; ++c) {
        anyFair = anyFair || channelQuality[c] >= 2;
        if (channelActive[c] && channelQuality[c] >= 2) ++usable;
    }
    // With all channels detected, at least one must have a quality of 2 or more; a run on a single
    // chosen channel skips this test.
    if (!anyFair && channel == -1) return;
    int good = channels;
    bool bestWithQRS = false;
    if (channel == -1 && channels >= 2 && !checkChannels(t, set, accept, good, bestWithQRS)) return;
    int qrsChannels = 0;
    for (int c = 0; c < channels; ++c)
        if (set[c].qrsPolarity != 0) ++qrsChannels;
    // In an all-channel run, a QRS seen on one channel alone, without top quality, while three or
    // more channels are good, is too doubtful to append at once.
    if (qrsChannels == 1 && !bestWithQRS && good >= 3) accept = false;

    TBeat beat(0, signal);
    std::vector<double> rrCandidates;
    measureBeat(beat, t, set, takesPart, rrCandidates);
    setBeatWindow(beat, t, set);
    const std::size_t n = rrCandidates.size();
    // The list is sorted, so this is the median, or the upper of the middle two: 0.78 and 0.80
    // give 0.80. One channel with a misplaced R peak therefore hardly matters.
    const double rr = n > 0 ? rrCandidates[n / 2] : 0.0;
    beat.setValue(TBeat::RR, rr);
    beat.setValue(TBeat::REFERENCE_RR, rr);
    beat.setValue(TBeat::HEART_RATE, rr > 0.0 ? 60.0 / rr : 0.0);
    // The first beat has no predecessor to be judged against, so it is appended whatever `accept`
    // says. Past this point lastBeat is set.
    if (beatCount == 0) {
        appendBeat(beat);
        return;
    }
    // Returning here leaves a held beat waiting, so a dropped candidate does not decide its fate.
    if (prematurityDrops(rr, qrsChannels, usable, good, accept)) return;
    // Settled before anything else is stored: it frees the single held slot for this beat, and it
    // can change beatCount, which referenceRR reads next.
    if (hasHeldBeat) decideHeldBeat(beat, rr);
    const double ref = referenceRR(rr);
    beat.setValue(TBeat::REFERENCE_RR, ref);
    beat.setValue(TBeat::HEART_RATE, ref > 0.0 ? 60.0 / ref : 0.0);
    findPacemakerSpike(beat);
    if (accept) {
        appendBeat(beat);
    } else {
        heldBeat = beat;
        hasHeldBeat = true;
    }
}

// Besides testing the candidate, this may discard the held beat, which stays discarded even if the
// candidate is dropped later. With the last beat at 10.00 s, a candidate at 10.15 s is refused;
// with a held beat at 10.00 s, one at 10.10 s takes its place.
bool TQRSDetector::passesTimeTests(double t) {
    if (t < fromTime || (toTime > 0.0 && t > toTime)) return false;
    if (hasLastBeat) {
        // Channel 0 can stand for the beat because measureChannel writes the merged time as the
        // fiducial of each channel.
        const double x = lastBeat.getChannelValue(0, TBeat::FIDUCIAL);
        if (x > 0.0 && t <= x + 0.2) return false;
    }
    if (hasHeldBeat) {
        const double y = heldBeat.getChannelValue(0, TBeat::FIDUCIAL);
        // A candidate this close makes the held beat a double detection.
        if (y > 0.0 && t <= y + 0.15) hasHeldBeat = false;
    }
    return true;
}

bool TQRSDetector::checkChannels(double t, CandidateSet& set, bool& accept, int& good,
                                 bool& bestWithQRS) {
    good = 0;
    int qualitySum = 0;
    bool anyBest = false;
    for (int c = 0; c < signal->getChannelCount(); ++c) {
        // Clearing the record keeps the channel's points out of the intervals, the beat window and
        // the count of QRS channels. Inactive channels are sorted out first, which saves the
        // window reads.
        if (!channelActive[c] || channelUnusable(c, t)) {
            set[c].clearPoints();
            continue;
        }
        ++good;
        if (set[c].qrsPolarity != 0) {
            qualitySum += channelQuality[c];
            if (channelQuality[c] == 3) bestWithQRS = true;
        }
        if (channelQuality[c] == 3) anyBest = true;
    }
    // One channel of quality 1 is not enough to support a beat, but two of them, or one of quality
    // 2, are.
    if (good == 0 || qualitySum <= 1) return false;
    // A top-quality channel exists but none of that quality shows a QRS, so the beat is held back.
    if (anyBest && !bestWithQRS) accept = false;
    return true;
}

bool TQRSDetector::channelUnusable(int c, double t) {
    const int rate = signal->getSampleRate();
    const int resolution = signal->getResolutionBits();
    // Clipping is judged over the second centred on the beat, and just for signals with 8-bit
    // samples and 8-bit resolution.
    if (signal->getSampleBits() == 8 && resolution == 8) {
        const VectorPropio& window =
            readWindow(signal, c, truncated((t - 0.5) * rate), truncated(1.0 * rate), clipWindow);
        if (isClipped(window, rate, resolution)) return true;
    }
    const VectorPropio& measured =
        readWindow(getMeasurementSignal(), c, truncated((t - 2.0) * rate), truncated(3.0 * rate),
                   measuredWindow);
    double min = 0.0;
    double max = 0.0;
    minMax(measured, min, max);
    // The channel is flat when its span from 2 s before to 1 s after the beat is below this limit:
    // 8 units for 8 bits (256 / 32), 64 units for 12 bits (4096 / 64).
    const double flatLimit = std::ldexp(1.0, resolution) / (resolution == 8 ? 32.0 : 64.0);
    return max - min < flatLimit;
}

bool TQRSDetector::prematurityDrops(double rr, int qrsChannels, int usable, int good,
                                    bool& accept) const {
    // Early beats are judged here if at most one channel shows a QRS although two or more could
    // have. With a previous reference of 0.8 s and m = 2, an interval below 0.4 s drops the beat
    // and one below 0.6 s holds it; with m = 3 the limits are 0.48 s and 0.68 s.
    const int m = std::min(usable, good);
    const double prevRef = lastBeat.getValue(TBeat::REFERENCE_RR);
    if (channel != -1 || signal->getChannelCount() < 2 || qrsChannels > 1 || m < 2) return false;
    if (!(rr > 0.0 && rr < 1.0 && prevRef > 0.0 && prevRef < 2.0)) return false;
    const double dropFactor = m == 2 ? 0.5 : 0.6;
    const double holdFactor = m == 2 ? 0.75 : 0.85;
    if (rr < dropFactor * prevRef) return true;
    if (rr < holdFactor * prevRef) accept = false;
    return false;
}

void TQRSDetector::decideHeldBeat(TBeat& beat, double rr) {
    const double lastRef = lastBeat.getValue(TBeat::REFERENCE_RR);
    const double ratio = rr > 0.0 && lastRef > 0.0 ? rr / lastRef : 0.0;
    hasHeldBeat = false;
    if (ratio > 1.7 && ratio < 4.0) {
        // The long interval after it shows the held beat was a real premature beat.
        beat.setValue(TBeat::RR, rr - heldBeat.getValue(TBeat::RR));
        appendBeat(heldBeat);
        return;
    }
    heldBeat.counted = false;
    heldBeat.classId = -1;  // the beat list keeps "not counted" as the deleted class
    // The uncounted beat takes an id and is announced, but lastBeat stays as it was, so later
    // intervals are measured past it.
    heldBeat.id = beatCount++;
    beatList->addBeat(heldBeat);
    notifyObservers(heldBeat);
}

// A running mean of the intervals within 0.7 to 1.4 of itself. An interval at
// or below 0.7 of it ends a premature beat, and the interval after that one
// is its compensatory pause: neither moves the mean, and the pair does not
// count toward its restart. Were the pauses let in while the premature
// intervals are kept out, the mean of a bigeminy would settle on the pauses,
// twice the sinus interval.
double TQRSDetector::referenceRR(double rr) {
    // This is the mean returned by the latest add, which does not yet include the interval added
    // then.
    const double current = rrAverager.getLastAverage();
    const bool premature = current > 0.0 && rr > 0.0 && rr <= kShortestRRRatio * current;
    if (prematurePending && rr > 0.0 && !premature) {
        prematurePending = false;
        lastRRUpdate += 2;  // the premature beat and this one
        return current;
    }
    prematurePending = false;
    const bool inRange = rr > 0.0 && rr < 2.0;
    // The range filter applies once eight beats exist and the mean was updated at most three beats
    // ago. A mean of 0.8 s then takes intervals between 0.56 s and 1.12 s; others return the mean
    // unchanged.
    if (beatCount >= 8 && beatCount - lastRRUpdate <= 3) {
        double ref = current;
        if (ref == 0.0 || (inRange && rr > kShortestRRRatio * ref && rr < kLongestRRRatio * ref)) {
            ref = rrAverager.add(rr);
            lastRRUpdate = beatCount;
        } else {
            prematurePending = premature;
        }
        return ref;
    }
    // After more than three beats without an update the old mean no longer fits the rhythm, so it
    // is relearned from nothing. Here any interval above 0 and below 2 s is taken, without
    // comparison with the mean.
    if (beatCount - lastRRUpdate > 3) rrAverager.reset();
    double ref = 0.0;
    if (inRange) {
        ref = rrAverager.add(rr);
        lastRRUpdate = beatCount;
    }
    return ref;
}

void TQRSDetector::findPacemakerSpike(TBeat& beat) const {
    if (pacemakerFinder == nullptr) return;
    // The finder scans the recording itself, so the window is converted with
    // that recording's rate, not with the detection signal's.
    auto toSample = [this](double s) { return truncated(finderSampleRate * s + 0.5); };
    // Needs the beat window, so setBeatWindow must have run. Adding 0.5 before truncation rounds
    // to the nearest sample: 10.2 s at 128 Hz is 1305.6, hence 1306. A result of 0 means no
    // marker.
    const int k =
        pacemakerFinder->findMarker(toSample(beat.time), toSample(beat.time + beat.duration));
    if (k != 0) beat.setValue(TBeat::PACEMAKER_SPIKE, k);
}

// The id is the count before this beat, so ids run from 0 in the order of appending. The beat is
// in the list before observers hear of it, and it becomes the reference for the next interval
// after they return.
void TQRSDetector::appendBeat(TBeat& beat) {
    beat.id = beatCount++;
    beatList->addBeat(beat);
    notifyObservers(beat);
    lastBeat = beat;
    hasLastBeat = true;
}

// ------------------------------------------------------------------ measuring

void TQRSDetector::measureBeat(TBeat& beat, double t, const CandidateSet& set,
                               const ChannelFlags& takesPart, std::vector<double>& rrCandidates) {
    for (int c = 0; c < signal->getChannelCount(); ++c) {
        measureChannel(beat, c, t, set[c], takesPart[c]);
        addRRCandidate(rrCandidates, c, t, set[c]);
        // The averager returns the mean of the positive energies among the ten before this one. A
        // channel without a QRS adds 0, which uses a slot but does not lower the mean. Candidates
        // that prematurityDrops rejects afterwards have already been added.
        beat.setChannelValue(c, TBeat::REFERENCE_QRS_ENERGY,
                             energyAverager[c].add(beat.getChannelValue(c, TBeat::QRS_ENERGY)));
    }
}

void TQRSDetector::measureChannel(TBeat& beat, int c, double t, const BeatData& r, bool takesPart) {
    auto T = [this](int p) { return signal->samplesToSeconds(p); };
    // Unset points are not written, so hasChannelValue can later tell a missing R wave from a
    // measured one.
    auto setTime = [&](int index, int p) {
        if (isSet(p)) beat.setChannelValue(c, index, T(p));
    };
    beat.setChannelValue(c, TBeat::FIDUCIAL, t);
    setTime(TBeat::P_WAVE, r.pPeak);
    setTime(TBeat::Q_WAVE, r.qPoint);
    setTime(TBeat::R_WAVE, r.rPeak);
    setTime(TBeat::S_WAVE, r.sPoint);
    setTime(TBeat::T_WAVE, r.tPeak);
    beat.setChannelValue(c, TBeat::QRS_POLARITY, r.qrsPolarity);
    beat.setChannelValue(c, TBeat::P_POLARITY, r.pPolarity);
    beat.setChannelValue(c, TBeat::T_POLARITY, r.tPolarity);
    beat.setChannelValue(c, TBeat::QRS_ENERGY,
                         takesPart && r.qrsPolarity != 0 ? qrsEnergy(c, r) : 0.0);
    if (isSet(r.stPoint) && isSet(r.isoPoint))
        beat.setChannelValue(c, TBeat::ST_LEVEL, sampleAt(c, r.stPoint) - sampleAt(c, r.isoPoint));
    if (isSet(r.stPoint)) {
        // The slope is the sign of the change between 20 ms and 40 ms after the ST point, samples
        // 5 and 10 at 250 Hz.
        const int a = signal->getSample(c, r.stPoint + signal->secondsToSamples(0.02));
        const int b = signal->getSample(c, r.stPoint + signal->secondsToSamples(0.04));
        beat.setChannelValue(c, TBeat::ST_SLOPE, b > a ? 1.0 : (b < a ? -1.0 : 0.0));
    }
    if (isSet(r.rPeak))
        beat.setChannelValue(c, TBeat::QRS_AMPLITUDE,
                             std::abs(sampleAt(c, r.rPeak) - sampleAt(c, r.isoPoint)));

    const bool on = isSet(r.qrsOnset), end = isSet(r.qrsEnd), q = isSet(r.qPoint),
               rp = isSet(r.rPeak), s = isSet(r.sPoint);
    // A missing QRS edge is estimated from the nearest wave, S or Q with 20 ms before R with 40
    // ms. An onset at 10.00 s and S at 10.08 s give 0.10 s. Without a usable pair the width is not
    // written.
    if (on && end) {
        beat.setChannelValue(c, TBeat::QRS_WIDTH, T(r.qrsEnd) - T(r.qrsOnset));
    } else if (on && (s || rp)) {
        beat.setChannelValue(
            c, TBeat::QRS_WIDTH,
            s ? T(r.sPoint) + 0.02 - T(r.qrsOnset) : T(r.rPeak) + 0.04 - T(r.qrsOnset));
    } else if (!on && end && (q || rp)) {
        beat.setChannelValue(
            c, TBeat::QRS_WIDTH,
            q ? T(r.qrsEnd) - (T(r.qPoint) - 0.02) : T(r.qrsEnd) - (T(r.rPeak) - 0.04));
    }

    // Measured onsets are preferred; otherwise the P wave is taken to start 10 ms before its peak,
    // and the QRS 10 ms before Q or 20 ms before R. A P peak at 9.85 s and an R peak at 10.00 s
    // give 9.98 - 9.84 = 0.14 s.
    const bool pOn = isSet(r.pOnset), pPk = isSet(r.pPeak);
    if (pOn && on) {
        beat.setChannelValue(c, TBeat::PR_INTERVAL, T(r.qrsOnset) - T(r.pOnset));
    } else if (pOn && q) {
        beat.setChannelValue(c, TBeat::PR_INTERVAL, (T(r.qPoint) - 0.01) - T(r.pOnset));
    } else if (on && pPk) {
        beat.setChannelValue(c, TBeat::PR_INTERVAL, T(r.qrsOnset) - (T(r.pPeak) - 0.01));
    } else if (pPk && q) {
        beat.setChannelValue(c, TBeat::PR_INTERVAL, (T(r.qPoint) - 0.01) - (T(r.pPeak) - 0.01));
    } else if (pPk && rp) {
        beat.setChannelValue(c, TBeat::PR_INTERVAL, (T(r.rPeak) - 0.02) - (T(r.pPeak) - 0.01));
    }

    // QT: from the QRS start (onset, else Q, else R) to the T end, or to
    // 0.1 s after the T peak.
    const bool tEnd = isSet(r.tEnd), tPk = isSet(r.tPeak);
    if (!tEnd && !tPk) return;
    if (tEnd && on) {
        beat.setChannelValue(c, TBeat::QT_INTERVAL, T(r.tEnd) - T(r.qrsOnset));
        return;
    }
    // A T end gets here just when the QRS onset is missing. With a T peak at 10.30 s and an onset
    // at 9.96 s, QT is 10.40 - 9.96 = 0.44 s.
    const double last = tEnd ? T(r.tEnd) : T(r.tPeak) + 0.1;
    if (!tEnd && on) {
        beat.setChannelValue(c, TBeat::QT_INTERVAL, last - T(r.qrsOnset));
    } else if (q) {
        beat.setChannelValue(c, TBeat::QT_INTERVAL, last - (T(r.qPoint) - 0.01));
    } else if (rp) {
        beat.setChannelValue(c, TBeat::QT_INTERVAL, last - (T(r.rPeak) - 0.02));
    }
}

// Takes the squared norm of the measurement signal over the QRS, whose missing edge is estimated
// with the same margins as the QRS width. It is not divided by the length, so a wider QRS gives
// more energy. A result of 0 stands for not measurable and stays out of the averager's mean.
double TQRSDetector::qrsEnergy(int c, const BeatData& r) {
    const bool on = isSet(r.qrsOnset), end = isSet(r.qrsEnd);
    int from = 0;
    int to = 0;
    if (on && end) {
        from = r.qrsOnset;
        to = r.qrsEnd;
    } else if (on) {
        from = r.qrsOnset;
        if (isSet(r.sPoint)) {
            to = r.sPoint + signal->secondsToSamples(0.02);
        } else if (isSet(r.rPeak)) {
            to = r.rPeak + signal->secondsToSamples(0.04);
        } else {
            return 0.0;
        }
    } else if (end) {
        to = r.qrsEnd;
        if (isSet(r.qPoint)) {
            from = r.qPoint - signal->secondsToSamples(0.02);
        } else if (isSet(r.rPeak)) {
            from = r.rPeak - signal->secondsToSamples(0.04);
        } else {
            return 0.0;
        }
    } else {
        return 0.0;
    }
    // Estimated edges can meet or cross; the window length must be positive for the read. The
    // sample at `to` is not included.
    if (to - from <= 0) return 0.0;
    return readWindow(getMeasurementSignal(), c, from, to - from, energyWindow).squaredNorm();
}

void TQRSDetector::addRRCandidate(std::vector<double>& list, int c, double t,
                                  const BeatData& r) const {
    if (!hasLastBeat) return;
    // An unset R peak converts to a large negative time, so the test below fails and the interval
    // is taken between fiducials instead.
    const double rTime = signal->samplesToSeconds(r.rPeak);
    const double candidate = rTime > 0.0 && lastBeat.hasChannelValue(c, TBeat::R_WAVE)
                                 ? rTime - lastBeat.getChannelValue(c, TBeat::R_WAVE)
                                 : t - lastBeat.getChannelValue(c, TBeat::FIDUCIAL);
    // Inserting in ascending order is what lets buildBeat pick the median by index.
    if (candidate > 0.0)
        list.insert(std::lower_bound(list.begin(), list.end(), candidate), candidate);
}

void TQRSDetector::setBeatWindow(TBeat& beat, double t, const CandidateSet& set) const {
    const int channels = signal->getChannelCount();
    // Finds the earliest or latest set position of one field over all channels. When none is set,
    // `out` is left alone and false makes the caller try the next wave.
    auto extreme = [&](int BeatData::*field, bool largest, int& out) {
        bool found = false;
        for (int c = 0; c < channels; ++c) {
            const int p = set[c].*field;
            if (isSet(p) && (!found || (largest ? p > out : p < out))) {
                out = p;
                found = true;
            }
        }
        return found;
    };
    auto T = [this](int p) { return signal->samplesToSeconds(p); };
    int p = 0;
    // Each edge uses the outermost wave found, with a margin that grows as the wave lies nearer
    // the QRS; the fixed span around t serves when none is set. For a P peak at 9.84 s and a T
    // peak at 10.30 s the window runs from 9.79 s to 10.40 s, a duration of 0.61 s.
    double start = t - 0.2;
    if (extreme(&BeatData::pPeak, false, p)) {
        start = T(p) - 0.05;
    } else if (extreme(&BeatData::qPoint, false, p)) {
        start = T(p) - 0.1;
    } else if (extreme(&BeatData::rPeak, false, p)) {
        start = T(p) - 0.15;
    }
    double end = t + 0.25;
    if (extreme(&BeatData::tPeak, true, p)) {
        end = T(p) + 0.1;
    } else if (extreme(&BeatData::sPoint, true, p)) {
        end = T(p) + 0.15;
    } else if (extreme(&BeatData::rPeak, true, p)) {
        end = T(p) + 0.2;
    }
    beat.time = start;
    beat.duration = end - start;
}
