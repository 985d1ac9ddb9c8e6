#include "engine/detection/TWaveletQRSDetector.h"

#include <algorithm>
#include <cmath>

#include "engine/detection/TECGWaveletTransform.h"

namespace {

int waveletSign(double x) { return x > 0.0 ? 1 : (x < 0.0 ? -1 : 0); }

}  // namespace

// ------------------------------------------------------------------ TMarker

TWaveletQRSDetector::TMarker::TMarker(int blockLength)
    : length(blockLength), marks(static_cast<std::size_t>(3 * blockLength), 0) {}

int TWaveletQRSDetector::TMarker::at(int position) const {
    if (position < -length || position >= 2 * length) return 0;
    return marks[static_cast<std::size_t>(position + length)];
}

void TWaveletQRSDetector::TMarker::set(int position, int mark) {
    if (position < -length || position >= 2 * length) return;
    marks[static_cast<std::size_t>(position + length)] = static_cast<signed char>(mark);
}

int TWaveletQRSDetector::TMarker::firstMark(int from, int to) const {
    const int first = std::max(from, -length);
    const int last = std::min(to, 2 * length);
    for (int p = first; p < last; ++p)
        if (marks[static_cast<std::size_t>(p + length)] != 0) return p;
    return to;
}

bool TWaveletQRSDetector::TMarker::hasOtherMark(int from, int to, int mark) const {
    const auto first = marks.begin() + (std::max(from, -length) + length);
    const auto end = marks.begin() + (std::min(to + 1, 2 * length) + length);
    return first < end && std::any_of(first, end, [mark](signed char other) {
               return other != 0 && other != mark;
           });
}

void TWaveletQRSDetector::TMarker::rotate() {
    std::copy(marks.begin() + length, marks.end(), marks.begin());
    std::fill(marks.begin() + 2 * length, marks.end(), 0);
}

// ------------------------------------------------------------------ run

TWaveletQRSDetector::TWaveletQRSDetector(TECGWaveletTransform* waveletTransform)
    : transform(waveletTransform) {}

TWaveletQRSDetector::~TWaveletQRSDetector() = default;

TSignal* TWaveletQRSDetector::getMeasurementSignal() { return transform->getSmoothedSignal(); }

void TWaveletQRSDetector::start(TSignal* source, double from, double to, int detectedChannel) {
    TQRSDetector::start(source, from, to, detectedChannel);
    for (int k = 0; k < 4; ++k)
        scaleWindows[k] = std::make_unique<TFilterWindow<double>>(transform->getScale(k));
    delineator = std::make_unique<TWaveDelineator>(
        std::array<const TFilterWindow<double>*, 4>{scaleWindows[0].get(), scaleWindows[1].get(),
                                                    scaleWindows[2].get(), scaleWindows[3].get()},
        static_cast<double>(source->getSampleRate()));
    for (int c = 0; c < source->getChannelCount(); ++c) {
        ChannelState& s = channelStates[c];
        s = ChannelState{};
        s.rate = source->getSampleRate();
        s.samplePeriod = 1.0 / s.rate;
        s.resolutionBits = source->getResolutionBits();
        s.blockLength = source->getBlockSize();
        s.marker = std::make_unique<TMarker>(s.blockLength);
    }
}

void TWaveletQRSDetector::finish() {
    TQRSDetector::finish();
    for (ChannelState& s : channelStates) s.marker.reset();
    delineator.reset();
    for (auto& window : scaleWindows) window.reset();
}

// The windows are set back on the channel's last block, where the other
// channels' detection moved them. A QRS the signal ends inside (less than the
// 0.1 s the QRS search reaches on either side before its last sample) is not
// delivered: the step where the samples stop can look like one.
int TWaveletQRSDetector::finishChannel(int c, int lastBlock, BeatData* buffer) {
    if (channel >= 0 && channel != c) return 0;
    if (delineator != nullptr)
        for (auto& window : scaleWindows) window->moveTo(c, lastBlock);
    ChannelStatistics statistics = statisticsOf(c);
    const int count = owedRecords(c, lastBlock, buffer, statistics);
    setStatistics(c, statistics);
    channelStates[c].hasLastQRS = false;
    return count;
}

int TWaveletQRSDetector::owedRecords(int c, int lastBlock, BeatData* buffer,
                                     ChannelStatistics& statistics) const {
    if (channel >= 0 && channel != c) return 0;
    const ChannelState& s = channelStates[c];
    if (s.silent && s.hasSignalStatistics) statistics = s.signalStatistics;
    if (!s.hasLastQRS || delineator == nullptr) return 0;
    const int end = signal->getSampleCount() - lastBlock * s.blockLength;
    return s.lastQRS + 0.1 * s.rate <= end ? deliverLastQRS(s, end, buffer) : 0;
}

int TWaveletQRSDetector::detectBlock(int c, int block, BeatData* buffer) {
    if (channel >= 0 && channel != c) return 0;
    for (auto& window : scaleWindows) window->moveTo(c, block);
    ChannelState& s = channelStates[c];
    const int count = detectChannelBlock(s, buffer);
    setStatistics(c, blockStatistics(s, count));
    keepStatistics(c, block, count);
    return count;
}

TQRSDetector::ChannelStatistics TWaveletQRSDetector::blockStatistics(const ChannelState& s,
                                                                     int count) const {
    const int m = s.removedMarks;
    ChannelStatistics result;
    result.rejected = std::max(m - count, 0);
    result.active = count > 4;
    if (count >= 4) {
        const double x = static_cast<double>(m - count) / count;
        result.quality = x < 10.0 ? 3 : (x < 20.0 ? 2 : 1);
    }
    return result;
}

// A whole block with signal is remembered; a partial last block with signal
// is judged by the last whole one, as its few beats cannot grade the channel,
// and so is a silent block that delivers the last QRS before it.
void TWaveletQRSDetector::keepStatistics(int c, int block, int count) {
    ChannelState& s = channelStates[c];
    if (s.silent) {
        if (count > 0 && s.hasSignalStatistics) setStatistics(c, s.signalStatistics);
        return;
    }
    const bool whole =
        static_cast<long long>(block + 1) * s.blockLength <= signal->getSampleCount();
    if (whole) {
        s.signalStatistics = statisticsOf(c);
        s.hasSignalStatistics = true;
    } else if (s.hasSignalStatistics) {
        setStatistics(c, s.signalStatistics);
    }
}

// Delivers lastQRS as if the next QRS stood at `end` (where the signal stops),
// with the thresholds of the block it was found in. Positions are relative
// to the block the windows stand on. No QRS follows it, so the T-wave end it
// would leave for its successor is not kept.
int TWaveletQRSDetector::deliverLastQRS(const ChannelState& s, int end, BeatData* buffer) const {
    TWaveDelineator::TEndState tEnd = s.lastTEnd;
    delineator->delineateBeat(tEnd, s.lastThr2, s.lastThr4, s.lastQRS, end, s.meanRR, buffer[0]);
    return 1;
}

// ------------------------------------------------------------------ one block

bool TWaveletQRSDetector::extremum(int scale, int i, int d) const {
    const double before = markingScales.at(scale, i - d);
    const double x = markingScales.at(scale, i);
    const double after = markingScales.at(scale, i + d);
    return (before < x && x > after) || (before > x && x < after);
}

// Energies of the current block only, each summed in sample order (the three
// sums run side by side, which keeps each one's order); n + 1 in the mean
// square is the detector's own rule. An absent block has no energy.
TWaveletQRSDetector::Thresholds TWaveletQRSDetector::blockThresholds(int n) const {
    static const double kNoBlock[1] = {0.0};
    const double* x[3];
    int step[3];
    for (int k = 0; k < 3; ++k) {
        x[k] = scaleWindows[static_cast<std::size_t>(k + 1)]->getCurrent();
        step[k] = x[k] != nullptr ? 1 : 0;
        if (x[k] == nullptr) x[k] = kNoBlock;
    }
    double energy[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        const double a = x[0][i * step[0]];
        const double b = x[1][i * step[1]];
        const double c = x[2][i * step[2]];
        energy[0] += a * a;
        energy[1] += b * b;
        energy[2] += c * c;
    }
    Thresholds t;
    t.thr2 = 1.25 * std::sqrt(energy[0] / (n + 1));
    t.thr3 = 1.25 * std::sqrt(energy[1] / (n + 1));
    t.thr4 = 0.5 * std::sqrt(energy[2] / (n + 1));
    return t;
}

int TWaveletQRSDetector::detectChannelBlock(ChannelState& s, BeatData* buffer) {
    const int n = s.blockLength;
    const Thresholds thr = blockThresholds(n);
    const double noiseFloor = std::ldexp(1.0, s.resolutionBits) / 150.0;
    if (thr.thr2 < noiseFloor && thr.thr3 < noiseFloor) {
        // No signal: the QRS waiting for its successor is delivered, its T
        // wave bounded by this block's start; then the rhythm is forgotten.
        // The marks are deliberately not rotated.
        int count = 0;
        if (s.hasLastQRS) {
            s.lastQRS -= n;
            if (s.lastTEnd.has) s.lastTEnd.position -= n;
            count = deliverLastQRS(s, 0, buffer);
        }
        s.meanRR = 0.75;
        s.hasPendingMark = s.hasLastQRS = s.lastTEnd.has = false;
        s.removedMarks = 0;
        s.silent = true;
        return count;
    }
    s.silent = false;
    s.lastThr2 = thr.thr2;
    s.lastThr4 = thr.thr4;
    s.removedMarks = 0;
    markModulusMaxima(s, thr, 0, n - 1);
    if (s.hasPendingMark) {
        s.pendingMark -= n;
    } else {
        const int first = s.marker->firstMark(0, n);
        s.hasPendingMark = first < n;
        s.pendingMark = first;
    }
    if (s.hasLastQRS) s.lastQRS -= n;
    if (s.lastTEnd.has) s.lastTEnd.position -= n;
    const int count = pairMarks(s, thr, buffer);
    s.marker->rotate();
    return count;
}

int TWaveletQRSDetector::pairMarks(ChannelState& s, const Thresholds& thr, BeatData* buffer) {
    const int n = s.blockLength;
    int count = 0;
    bool searchedBack = false;
    while (s.hasPendingMark) {
        const int a = s.pendingMark;
        const int b = s.marker->firstMark(a + 1, n);
        if (b >= n) break;  // stays pending for the next block
        if (s.marker->at(a) == s.marker->at(b) || b - a >= 0.15 * s.rate) {
            s.marker->set(a, 0);
            ++s.removedMarks;
            s.pendingMark = b;
            continue;
        }
        const int z = qrsPosition(s, a, b);
        const double rr = s.hasLastQRS ? (z - s.lastQRS) * s.samplePeriod : 0.0;
        if (rr > 0.0 && rr < 0.15) {
            s.marker->set(a, 0);
            s.marker->set(b, 0);
            ++s.removedMarks;
            advance(s, b);
        } else if (!searchedBack && rr > 1.4 * s.meanRR) {
            const Thresholds lower{0.7 * thr.thr2, 0.7 * thr.thr3, 0.7 * thr.thr4};
            markModulusMaxima(s, lower, static_cast<int>(s.lastQRS + 0.15 * s.rate),
                              static_cast<int>(z - 0.15 * s.rate));
            searchedBack = true;
            // The undecided pair is met again, with whatever the search added.
            advance(s, s.marker->firstMark(s.lastQRS, n));
        } else {
            if (s.hasLastQRS)
                delineator->delineateBeat(s.lastTEnd, thr.thr2, thr.thr4, s.lastQRS, z, s.meanRR,
                                          buffer[count++]);
            s.lastQRS = z;
            s.hasLastQRS = true;
            searchedBack = false;
            if (rr > 0.75 * s.meanRR && rr < 1.4 * s.meanRR) s.meanRR = 0.8 * s.meanRR + 0.2 * rr;
            advance(s, b);
        }
    }
    return count;
}

// The zero crossing of scale 2^2 between the pair, else its midpoint.
int TWaveletQRSDetector::qrsPosition(const ChannelState& s, int a, int b) const {
    const int sign = s.marker->at(a) == 1 && s.marker->at(b) == -1 ? -1 : 1;
    for (int j = a; j <= b + 1; ++j)
        if (waveletSign(w(2, j)) == sign) return j;
    return (a + b) / 2;
}

void TWaveletQRSDetector::advance(ChannelState& s, int from) const {
    const int n = s.blockLength;
    const int next = s.marker->firstMark(from + 1, n);
    s.hasPendingMark = next < n;
    if (s.hasPendingMark) s.pendingMark = next;
}

// ------------------------------------------------------------------ marking

int TWaveletQRSDetector::windowStart(const ChannelState& s, int centre, double halfWidth) const {
    return static_cast<int>(centre - s.rate * halfWidth);
}

double TWaveletQRSDetector::windowEnd(const ChannelState& s, int centre, double halfWidth) const {
    return centre + s.rate * halfWidth;
}

void TWaveletQRSDetector::markModulusMaxima(ChannelState& s, const Thresholds& thr, int from,
                                            int to) {
    // Outside the three held blocks every scale reads 0, which is never an
    // extremum and holds no mark: an old search-back range is cut to them.
    const int n = s.blockLength;
    from = std::max(from, -n);
    to = std::min(to, 2 * n - 1);
    if (from > to) return;
    copyMarkingScales(s, from, to);
    findCandidates(thr);
    for (int i = from; i <= to; ++i) {
        const double v = markingScales.at(4, i);
        if (std::abs(v) >= thr.thr4 && extremum(4, i, 2)) confirmAcrossScales(s, i);
    }
    removeIsolatedMarks(s, from, to);
    suppressSameSignMarks(s, from, to);
}

// The reach past [from, to]: a 2^2 window around a 2^3 one around i, with the
// widest extremum test at its edge, and the same-sign suppression window.
void TWaveletQRSDetector::copyMarkingScales(const ChannelState& s, int from, int to) {
    const int search = static_cast<int>(std::ceil(s.rate * s.searchHalfWidth)) + 1;
    const int suppress = static_cast<int>(std::ceil(s.rate * s.suppressHalfWidth)) + 1;
    const int reach = std::max(2 * search + 4, suppress);
    markingScales.first = from - reach;
    const int end = to + reach + 1;
    for (int scale = 2; scale <= 4; ++scale) {
        auto& values = markingScales.values[static_cast<std::size_t>(scale - 2)];
        values.resize(static_cast<std::size_t>(end - markingScales.first));
        scaleWindows[static_cast<std::size_t>(scale - 1)]->gather(markingScales.first, end,
                                                                  values.data());
    }
}

// The tests of scales 2^3 and 2^2 do not depend on the 2^4 extremum whose
// windows reach a position, only on the sign it must match, so each position
// is tested once. The widest extremum test reads 4 positions either side.
void TWaveletQRSDetector::findCandidates(const Thresholds& thr) {
    const int end = markingScales.first + static_cast<int>(markingScales.values[0].size());
    for (int scale = 2; scale <= 3; ++scale) {
        auto& found = markingScales.candidates[static_cast<std::size_t>(scale - 2)];
        found.assign(markingScales.values[0].size(), MarkingScales::kNoCandidate);
        const double threshold = scale == 2 ? thr.thr2 : thr.thr3;
        const int widest = scale == 2 ? 4 : 3;
        for (int p = markingScales.first + 4; p < end - 4; ++p) {
            const double v = markingScales.at(scale, p);
            if (!(std::abs(v) >= threshold)) continue;
            bool extreme = false;
            for (int d = 2; d <= widest && !extreme; ++d) extreme = extremum(scale, p, d);
            if (extreme)
                found[static_cast<std::size_t>(p - markingScales.first)] =
                    static_cast<signed char>(waveletSign(v));
        }
    }
}

// Marking is idempotent, so a position shared by the windows of several
// confirmed 2^3 extrema is marked once: each window is scanned only past the
// end of the previous one (the windows move forward with j).
void TWaveletQRSDetector::confirmAcrossScales(ChannelState& s, int i) {
    const int sign4 = waveletSign(markingScales.at(4, i));
    const double width = s.searchHalfWidth;
    bool scanned = false;
    int scannedTo = 0;
    const int lastJ = static_cast<int>(std::floor(windowEnd(s, i, width)));
    for (int j = windowStart(s, i, width); j <= lastJ; ++j) {
        if (markingScales.candidate(3, j) != sign4) continue;
        const int firstK =
            scanned ? std::max(windowStart(s, j, width), scannedTo + 1) : windowStart(s, j, width);
        const int lastK = static_cast<int>(std::floor(windowEnd(s, j, width)));
        if (firstK > lastK) continue;
        for (int k = firstK; k <= lastK; ++k)
            if (markingScales.candidate(2, k) == sign4) s.marker->set(k, sign4);
        scannedTo = lastK;
        scanned = true;
    }
}

void TWaveletQRSDetector::removeIsolatedMarks(ChannelState& s, int from, int to) {
    TMarker& marker = *s.marker;
    for (int i = marker.firstMark(from, to + 1); i <= to; i = marker.firstMark(i + 1, to + 1)) {
        const int last = static_cast<int>(std::floor(windowEnd(s, i, 0.15)));
        if (!marker.hasOtherMark(windowStart(s, i, 0.15), last, marker.at(i))) {
            marker.set(i, 0);
            ++s.removedMarks;
        }
    }
}

void TWaveletQRSDetector::suppressSameSignMarks(ChannelState& s, int from, int to) {
    TMarker& marker = *s.marker;
    const double width = s.suppressHalfWidth;
    for (int i = marker.firstMark(from, to + 1); i <= to; i = marker.firstMark(i + 1, to + 1)) {
        const int mark = marker.at(i);
        const int last = static_cast<int>(std::floor(windowEnd(s, i, width)));
        for (int j = marker.firstMark(windowStart(s, i, width), last + 1); j <= last;
             j = marker.firstMark(j + 1, last + 1)) {
            if (j == i || marker.at(j) != mark) continue;
            ++s.removedMarks;
            if (std::abs(markingScales.at(3, j)) > std::abs(markingScales.at(3, i))) {
                marker.set(i, 0);
                break;
            }
            marker.set(j, 0);
        }
    }
}
