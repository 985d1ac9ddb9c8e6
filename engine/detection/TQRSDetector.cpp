/*
 * Walks a signal block by block and turns the QRS candidates of its channels into merged sets, one
 * for each presumed heartbeat. A step lets the concrete detector fill the block buffers, moves the
 * records to absolute positions in one queue per channel, then merges queue fronts and passes the
 * sets to buildBeat. The block index ties these stages together: it gives the offset of the
 * records and the current time, so it moves on last. Call start before step or finish, since it
 * sets the signal and sizes the buffers. Observers are told from inside the beat building and may
 * remove themselves during the call.
 */
#include "engine/detection/TQRSDetector.h"

#include <algorithm>

#include "engine/detection/IQRSDetectorObserver.h"
#include "model/TSignal.h"

// ------------------------------------------------------------------ BeatData

void TQRSDetector::BeatData::clearPoints() {
    for (int* p : {&pPeak, &qPoint, &rPeak, &sPoint, &tPeak, &isoPoint, &stPoint, &qrsOnset,
                   &qrsEnd, &pOnset, &pEnd, &tOnset, &tEnd})
        *p = kUnset;
    // The beat builder reads a qrsPolarity of 0 as no QRS on the channel, so a cleared record no
    // longer counts as a detection.
    pPolarity = qrsPolarity = tPolarity = 0;
}

// Unset positions are skipped because kUnset plus a positive offset would lie above kUnset, and
// isSet would take it for a real sample.
void TQRSDetector::BeatData::shift(int offset) {
    fiducial += offset;
    for (int* p : {&pPeak, &qPoint, &rPeak, &sPoint, &tPeak, &isoPoint, &stPoint, &qrsOnset,
                   &qrsEnd, &pOnset, &pEnd, &tOnset, &tEnd})
        *p = isSet(*p) ? *p + offset : kUnset;
}

// ------------------------------------------------------------------ TAverager

TQRSDetector::TAverager::TAverager(int size) : values(static_cast<std::size_t>(size), 0.0) {}

// The mean is taken before the new value is stored, so a value is never compared with a mean that
// contains it. Adding 0.8, 1.0 and 1.2 to an empty averager returns 0, 0.8 and 0.9. Values of 0 or
// less use up a slot but stay out of the mean.
double TQRSDetector::TAverager::add(double value) {
    double sum = 0.0;
    int count = 0;
    for (double v : values) {
        if (v > 0.0) {
            sum += v;
            ++count;
        }
    }
    values[static_cast<std::size_t>(position)] = value;
    position = (position + 1) % static_cast<int>(values.size());
    lastAverage = count > 0 ? sum / count : 0.0;
    return lastAverage;
}

void TQRSDetector::TAverager::reset() {
    std::fill(values.begin(), values.end(), 0.0);
    position = 0;
    lastAverage = 0.0;
}

// ------------------------------------------------------------------ run

TQRSDetector::TQRSDetector() = default;

TQRSDetector::~TQRSDetector() = default;

void TQRSDetector::setPacemakerFinder(TPacemakerFinder* finder, int sampleRate) {
    pacemakerFinder = finder;
    finderSampleRate = sampleRate;
}

void TQRSDetector::start(TSignal* source, double from, double to, int detectedChannel) {
    signal = source;
    // Detection begins at the block that contains `from`. With 1000-sample blocks at 250 Hz, 10 s
    // is sample 2500, hence block 2, which starts at sample 2000; passesTimeTests drops the beats
    // before 10 s.
    blockIndex = signal->secondsToSamples(from) / signal->getBlockSize();
    beatCount = 0;
    if (to <= from) to = 0.0;
    fromTime = from;
    toTime = to;
    channel = detectedChannel;
    hasLastBeat = false;
    hasHeldBeat = false;
    prematurePending = false;
    for (auto& buffer : buffers)
        buffer.assign(static_cast<std::size_t>(signal->getBlockSize()), {});
}

void TQRSDetector::finish() {
    std::array<int, kMaxChannels> counts{};
    // step has already moved blockIndex on, so the last detected block is blockIndex - 1;
    // appendCandidates needs that same block for the offset.
    for (int c = 0; c < signal->getChannelCount(); ++c)
        counts[c] = finishChannel(c, blockIndex - 1, buffers[c].data());
    appendCandidates(blockIndex - 1, counts);
    mergeCandidates(true);
}

int TQRSDetector::finishChannel(int /*channel*/, int /*lastBlock*/, BeatData* /*buffer*/) {
    return 0;
}

TQRSDetector::ChannelStatistics TQRSDetector::statisticsOf(int c) const {
    return {rejectedCount[c], channelActive[c], channelQuality[c]};
}

void TQRSDetector::setStatistics(int c, const ChannelStatistics& statistics) {
    rejectedCount[c] = statistics.rejected;
    channelActive[c] = statistics.active;
    channelQuality[c] = statistics.quality;
}

double TQRSDetector::getCurrentTime() const {
    // The cast comes first so that the product is formed in double, without int overflow or a
    // truncating division.
    return static_cast<double>(blockIndex) * signal->getBlockSize() / signal->getSampleRate();
}

void TQRSDetector::step() {
    std::array<int, kMaxChannels> counts{};
    for (int c = 0; c < signal->getChannelCount(); ++c)
        counts[c] = detectBlock(c, blockIndex, buffers[c].data());
    appendCandidates(blockIndex, counts);
    mergeCandidates(false);
    ++blockIndex;
}

void TQRSDetector::appendCandidates(int block, const std::array<int, kMaxChannels>& counts) {
    const int offset = block * signal->getBlockSize();
    for (int c = 0; c < signal->getChannelCount(); ++c) {
        for (int k = 0; k < counts[c]; ++k) {
            BeatData record = buffers[c][static_cast<std::size_t>(k)];
            record.shift(offset);
            candidates[c].push_back(record);
        }
    }
}

// ------------------------------------------------------------------ merge

bool TQRSDetector::mergeStops(bool final) const {
    // One queue with three records is enough to go on, even if other queues are empty. In the
    // final pass merging stops when all queues are empty.
    const int channels = signal->getChannelCount();
    for (int c = 0; c < channels; ++c) {
        const std::size_t held = candidates[c].size();
        // While detection goes on every queue keeps a look-ahead of two.
        if (final ? held > 0 : held >= 3) return false;
    }
    return true;
}

void TQRSDetector::mergeCandidates(bool final) {
    while (!mergeStops(final)) mergeFront();
}

// Needs at least one non-empty queue, which mergeStops ensures. The earliest front is removed at
// the end, so the loop in mergeCandidates comes to an end.
void TQRSDetector::mergeFront() {
    const int channels = signal->getChannelCount();
    int earliest = -1;
    for (int c = 0; c < channels; ++c) {
        if (candidates[c].empty()) continue;
        if (earliest < 0 || candidates[c].front().fiducial < candidates[earliest].front().fiducial)
            earliest = c;
    }
    // At 250 Hz this is 18 samples (18.75 truncated). The distance is measured from the earliest
    // front, not from one channel to the next, so a merged set spans at most this much.
    const int tolerance = static_cast<int>(0.075 * signal->getSampleRate());
    const int first = candidates[earliest].front().fiducial;
    CandidateSet set;
    ChannelFlags takesPart{};
    std::vector<int> fiducials;
    for (int c = 0; c < channels; ++c) {
        takesPart[c] =
            !candidates[c].empty() && candidates[c].front().fiducial - first <= tolerance;
        if (takesPart[c]) {
            set[c] = candidates[c].front();
            fiducials.push_back(set[c].fiducial);
        } else {
            set[c].clearPoints();
        }
    }
    // The median keeps one stray channel from moving the beat: 1000, 1004 and 1015 give 1004,
    // while 1000 and 1005 give 1002.
    std::sort(fiducials.begin(), fiducials.end());
    const std::size_t n = fiducials.size();
    // Even count: mean of the middle two, truncated toward zero.
    const int merged =
        n % 2 == 1 ? fiducials[n / 2]
                   : static_cast<int>(
                         (static_cast<double>(fiducials[n / 2 - 1]) + fiducials[n / 2]) / 2.0);
    // Channels that take no part get the merged fiducial too; buildBeat reads the beat's time from
    // entry 0 whether or not channel 0 saw the beat.
    for (int c = 0; c < channels; ++c) set[c].fiducial = merged;
    buildBeat(set, takesPart);
    for (int c = 0; c < channels; ++c)
        if (takesPart[c]) candidates[c].pop_front();
}

// ------------------------------------------------------------------ observers

void TQRSDetector::addObserver(IQRSDetectorObserver* observer) { observers.push_back(observer); }

void TQRSDetector::removeObserver(IQRSDetectorObserver* observer) {
    if (notifyDepth == 0) {
        std::erase(observers, observer);
        return;
    }
    // A notification walks the list: blank the entries and compact afterwards,
    // so no removed observer is called and no later one is skipped.
    std::replace(observers.begin(), observers.end(), observer,
                 static_cast<IQRSDetectorObserver*>(nullptr));
    observersRemoved = true;
}

// The loop works by index and rereads the size, so an observer may add others during the call;
// those are then told of this beat as well.
void TQRSDetector::notifyObservers(const TBeat& beat) {
    ++notifyDepth;
    try {
        for (std::size_t i = 0; i < observers.size(); ++i)
            if (IQRSDetectorObserver* observer = observers[i]) observer->beatDetected(this, beat);
    } catch (...) {
        // Blanked entries stay after a throw; the null test skips them until a later outermost
        // notification compacts the list.
        --notifyDepth;
        throw;
    }
    // In nested notifications the outermost one alone compacts, since erasing earlier would shift
    // entries under a loop still running.
    if (--notifyDepth == 0 && observersRemoved) {
        std::erase(observers, static_cast<IQRSDetectorObserver*>(nullptr));
        observersRemoved = false;
    }
}
