/*
 * Tests the QRS detector from candidate records to reported beats, replacing the per-block
 * detection with scripted records so that the shared logic is tested alone. Each step asks for the
 * records of one block for the channels, turns block-relative positions into absolute ones, merges
 * channels that agree, and applies the refractory, range, quality and prematurity rules. Accepted
 * beats go to a beat list and to observers, where a recorder keeps copies for comparison. Some
 * candidates stay queued until finish, so a run is start, then one step per block, then finish.
 * The averaging, clipping and minimum/maximum helpers are tested directly.
 */
#include "engine/detection/TQRSDetector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/detection/IQRSDetectorObserver.h"
#include "model/VectorPropio.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"

namespace {

using BeatData = TQRSDetector::BeatData;

// A detector that hands out scripted candidates: block-relative records per
// (channel, block), with fixed channel statistics.
class ScriptedDetector : public TQRSDetector {
public:
    explicit ScriptedDetector(TSignal* measurement) : measurement(measurement) {}

    // Records are handed out in the order they were scripted, and their positions count from the
    // start of the given block, not of the signal.
    void script(int c, int block, BeatData record) { records[{c, block}].push_back(record); }
    void setQuality(int c, bool active, int quality) { stats[c] = {active, quality}; }

    int detectBlock(int c, int block, BeatData* buffer) override {
        // The statistics are written again on every call, so a quality set before the run holds
        // for each block of that channel.
        channelActive[c] = stats[c].first;
        channelQuality[c] = stats[c].second;
        // An unscripted pair creates an empty list here, so such a block reports zero candidates.
        // The caller's buffer must have room for all the records scripted for one block.
        const auto& list = records[{c, block}];
        std::copy(list.begin(), list.end(), buffer);
        return static_cast<int>(list.size());
    }
    TSignal* getMeasurementSignal() override { return measurement; }

private:
    TSignal* measurement;
    std::map<std::pair<int, int>, std::vector<BeatData>> records;
    // Channels 0 to 3 start as active with quality 3. A higher channel would read as inactive with
    // quality 0 until setQuality is called for it.
    std::map<int, std::pair<bool, int>> stats{
        {0, {true, 3}}, {1, {true, 3}}, {2, {true, 3}}, {3, {true, 3}}};
};

// Fiducial point and R peak coincide. The other positions keep their defaults, and tests that need
// more waves fill them in afterwards.
BeatData qrsAt(int r, int polarity = 1) {
    BeatData d;
    d.fiducial = r;
    d.rPeak = r;
    d.qrsPolarity = static_cast<std::int16_t>(polarity);
    return d;
}

// A lively signal (a 20-step square wave), far from the rails, on every channel.
std::vector<int> squareWave(int length) {
    std::vector<int> v(static_cast<std::size_t>(length));
    // The level changes every 50 samples: 0 to 49 read 0, 50 to 99 read 20. An odd value of i / 50
    // therefore means 20, which the energy and ST checks rely on.
    for (int i = 0; i < length; ++i) v[static_cast<std::size_t>(i)] = (i / 50) % 2 == 0 ? 0 : 20;
    return v;
}

struct Recorder : IQRSDetectorObserver {
    std::vector<TBeat> beats;
    void beatDetected(TQRSDetector*, const TBeat& beat) override { beats.push_back(beat); }
};

class DetectorRun : public ::testing::Test {
protected:
    // Builds a fresh signal, detector and list on each call and registers the recorder once. The
    // recorder itself is not cleared, so a test that calls this repeatedly has to empty its beats.
    void makeSignal(int channels, int length = 3 * 4096) {
        signal = std::make_unique<MemorySignal>(
            250,
            std::vector<std::vector<int>>(static_cast<std::size_t>(channels), squareWave(length)));
        detector = std::make_unique<ScriptedDetector>(signal.get());
        list = std::make_unique<MemoryBeatList>(signal.get());
        detector->setBeatList(list.get());
        detector->addObserver(&recorder);
    }
    // One step covers one block, so a test with records in block 1 needs two steps. An end of 0.0
    // sets no upper limit, and finish releases the candidates still queued.
    void run(double from = 0.0, double to = 0.0, int steps = 1) {
        detector->start(signal.get(), from, to, -1);
        for (int i = 0; i < steps; ++i) detector->step();
        detector->finish();
    }
    // Only channel 0 is read, in seconds, so merged positions can be compared through a single
    // channel.
    std::vector<double> fiducials() const {
        std::vector<double> out;
        for (const TBeat& b : recorder.beats) out.push_back(b.getChannelValue(0, TBeat::FIDUCIAL));
        return out;
    }

    // The signal is declared before the detector and the list that hold its address, so it is
    // destroyed after them.
    std::unique_ptr<MemorySignal> signal;
    std::unique_ptr<ScriptedDetector> detector;
    std::unique_ptr<MemoryBeatList> list;
    Recorder recorder;
};

TEST(TAverager, MeanOfPositiveValuesStoredBeforeTheNewOne) {
    TQRSDetector::TAverager averager(8);
    // add returns the mean as it stood before the new value, so the first call gives 0 and the
    // second still gives 0.8.
    EXPECT_EQ(averager.add(0.8), 0.0);
    EXPECT_EQ(averager.add(1.0), 0.8);
    // The mean of 0.8 and 1.0 is 0.9. It stays 0.9 after -1.0 and 0.0, because values that are not
    // positive do not enter it.
    EXPECT_EQ(averager.add(-1.0), 0.9);
    EXPECT_EQ(averager.add(0.0), 0.9);
    EXPECT_EQ(averager.getLastAverage(), 0.9);
    averager.reset();
    EXPECT_EQ(averager.getLastAverage(), 0.0);
    EXPECT_EQ(averager.add(2.0), 0.0);
}

TEST(TAverager, KeepsOnlyTheLastSizeValues) {
    TQRSDetector::TAverager averager(2);
    averager.add(1.0);
    averager.add(2.0);
    averager.add(4.0);                  // overwrites 1.0
    EXPECT_EQ(averager.add(0.0), 3.0);  // mean of 2.0 and 4.0; 0.0 overwrites 2.0
    // The earlier 0.0 took the slot of 2.0 but is left out of the mean, so only 4.0 remains. A
    // value that is not positive thus still pushes an older one out.
    EXPECT_EQ(averager.add(0.0), 4.0);
}

TEST_F(DetectorRun, StartBeginsAtTheBlockHoldingFrom) {
    makeSignal(1);
    detector->start(signal.get(), 20.0, 0.0, -1);
    // 20 s is sample 5000, inside block 1. That block starts at sample 4096, and 4096 / 250 =
    // 16.384 s.
    EXPECT_DOUBLE_EQ(detector->getCurrentTime(), 16.384);
    detector->finish();
    EXPECT_TRUE(recorder.beats.empty());
}

TEST_F(DetectorRun, MergeTakesTheMedianOfFiducialsWithinTolerance) {
    struct Case {
        std::vector<int> fiducials;
        std::vector<double> expected;  // merged fiducials, samples
    };
    const std::vector<Case> cases = {
        {{1000, 1018}, {1009}},        // 18 apart: one beat, mean
        {{1000, 1019}, {1000}},        // 19 apart: two sets, the later within refractory
        {{1000, 1004, 1010}, {1004}},  // odd count: the middle
        {{1000, 1005}, {1002}},        // even count: mean truncated
        {{1000, 1000}, {1000}},        // equal: both take part
    };
    for (const Case& k : cases) {
        recorder.beats.clear();
        // One channel is made per fiducial, so the candidates of a case come from different
        // channels and can merge.
        makeSignal(static_cast<int>(k.fiducials.size()));
        for (int c = 0; c < static_cast<int>(k.fiducials.size()); ++c)
            detector->script(c, 0, qrsAt(k.fiducials[static_cast<std::size_t>(c)]));
        run();
        std::vector<double> expected;
        for (double f : k.expected) expected.push_back(f / 250.0);
        EXPECT_EQ(fiducials(), expected) << k.fiducials.front() << ".." << k.fiducials.back();
    }
}

TEST_F(DetectorRun, QueuesKeepTwoCandidatesUntilFinish) {
    makeSignal(1);
    for (int f : {500, 800, 1100, 1400}) detector->script(0, 0, qrsAt(f));
    detector->start(signal.get(), 0.0, 0.0, -1);
    detector->step();
    // Two of the four candidates are still queued after the only block has been stepped through.
    // finish flushes them, and ids run from 0 in the order of the beats.
    EXPECT_EQ(recorder.beats.size(), 2u);
    detector->finish();
    EXPECT_EQ(recorder.beats.size(), 4u);
    EXPECT_EQ(list->getCount(), 4);
    EXPECT_EQ(recorder.beats[3].id, 3);
}

TEST_F(DetectorRun, CandidatesOfLaterBlocksGetAbsolutePositions) {
    makeSignal(1);
    detector->script(0, 0, qrsAt(4000));
    // Position 10 in block 1 is 4096 + 10 = 4106, and the T peak at 60 becomes 4156. The beat
    // follows the one at 4000 by 106 samples, far enough to pass the refractory rule across the
    // block edge.
    BeatData later = qrsAt(10);
    later.tPeak = 60;
    detector->script(0, 1, later);
    run(0.0, 0.0, 2);
    ASSERT_EQ(recorder.beats.size(), 2u);
    EXPECT_DOUBLE_EQ(recorder.beats[1].getChannelValue(0, TBeat::R_WAVE), 4106 / 250.0);
    EXPECT_DOUBLE_EQ(recorder.beats[1].getChannelValue(0, TBeat::T_WAVE), 4156 / 250.0);
    EXPECT_DOUBLE_EQ(recorder.beats[1].getValue(TBeat::RR), 4106 / 250.0 - 4000 / 250.0);
}

TEST_F(DetectorRun, ObserverAddedTwiceIsToldTwiceAndRemovedOnce) {
    makeSignal(1);
    // The fixture has already added the recorder, so this is the second registration and the
    // single beat arrives twice.
    detector->addObserver(&recorder);
    detector->script(0, 0, qrsAt(500));
    run();
    EXPECT_EQ(recorder.beats.size(), 2u);
    recorder.beats.clear();
    // One call takes away both registrations, so the second run tells the recorder nothing.
    detector->removeObserver(&recorder);
    detector->script(0, 0, qrsAt(900));
    run();
    EXPECT_TRUE(recorder.beats.empty());
}

TEST_F(DetectorRun, RefractoryPeriodDropsWithinTwoTenths) {
    makeSignal(1);
    // 0.2 s is 50 samples and the limit itself still counts as too close: 550 is dropped after
    // 500, while 852 passes, being 51 samples after 801.
    for (int f : {500, 550, 801, 852}) detector->script(0, 0, qrsAt(f));
    run();
    EXPECT_EQ(fiducials(), (std::vector<double>{2.0, 801 / 250.0, 852 / 250.0}));
}

TEST_F(DetectorRun, RangeDropsCandidatesOutsideIt) {
    makeSignal(1);
    for (int f : {500, 1000, 1250, 1251}) detector->script(0, 0, qrsAt(f));
    // The range of 3 s to 5 s is samples 750 to 1250. The end is included, so 1250 is kept and
    // 1251 is dropped.
    run(3.0, 5.0);
    EXPECT_EQ(fiducials(), (std::vector<double>{4.0, 5.0}));
}

TEST_F(DetectorRun, FirstBeatHasNoIntervalAndBareWindow) {
    makeSignal(1);
    BeatData bare;
    // Only the fiducial point is set. With no P or T wave to bound it, the beat's window runs from
    // 0.2 s before the fiducial, at 3.8 s, and lasts 0.45 s.
    bare.fiducial = 1000;
    detector->script(0, 0, bare);
    detector->setQuality(0, true, 2);
    run();
    ASSERT_EQ(recorder.beats.size(), 1u);
    const TBeat& b = recorder.beats[0];
    EXPECT_EQ(b.getValue(TBeat::RR), 0.0);
    EXPECT_EQ(b.getValue(TBeat::REFERENCE_RR), 0.0);
    EXPECT_EQ(b.getValue(TBeat::HEART_RATE), 0.0);
    EXPECT_FALSE(b.hasValue(TBeat::PACEMAKER_SPIKE));
    EXPECT_DOUBLE_EQ(b.time, 3.8);
    EXPECT_DOUBLE_EQ(b.duration, 0.45);
    EXPECT_EQ(b.getChannelValue(0, TBeat::QRS_POLARITY), 0.0);
    // Energy is stored even when the QRS bounds are missing, but the width is left absent, so
    // readers can tell it from a measured 0.
    EXPECT_TRUE(b.hasChannelValue(0, TBeat::QRS_ENERGY));
    EXPECT_FALSE(b.hasChannelValue(0, TBeat::QRS_WIDTH));
}

TEST_F(DetectorRun, PoorQualityEverywhereDropsTheCandidate) {
    makeSignal(1);
    // Quality 1 is too low for a channel to carry a beat, while the bare candidate above is
    // accepted at quality 2.
    detector->setQuality(0, true, 1);
    detector->script(0, 0, qrsAt(500));
    run();
    EXPECT_TRUE(recorder.beats.empty());
}

TEST_F(DetectorRun, RRIsTheUpperMedianOfTheChannelsRToRIntervals) {
    makeSignal(3);
    const int last[] = {1000, 1002, 1004};
    const int now[] = {1250, 1260, 1255};
    for (int c = 0; c < 3; ++c) {
        BeatData a = qrsAt(last[c]);
        // Equal fiducials let the three channels merge into one beat although their R peaks
        // differ. The interval is then measured between the R peaks of each channel separately.
        a.fiducial = 1000;
        detector->script(c, 0, a);
        BeatData b = qrsAt(now[c]);
        b.fiducial = 1250;
        detector->script(c, 0, b);
    }
    run();
    ASSERT_EQ(recorder.beats.size(), 2u);
    // Intervals 250, 258, 251 samples: the middle is 251.
    EXPECT_DOUBLE_EQ(recorder.beats[1].getValue(TBeat::RR), 1255 / 250.0 - 1004 / 250.0);
}

// Two usable channels, a steady rhythm of 1 s, then a beat seen on channel 0
// only, `rr` seconds after the last one, then `next` s after the last counted
// beat one seen on both.
struct PrematureCase {
    double rr;
    double next;
    // These two lists describe only the beats after the three steady ones, and have one entry per
    // beat.
    std::vector<double> expectedFiducials;
    std::vector<bool> expectedCounted;
    double lastRR;
};

class Prematurity : public DetectorRun, public ::testing::WithParamInterface<PrematureCase> {};

TEST_P(Prematurity, DropsHoldsOrAppends) {
    const PrematureCase& k = GetParam();
    makeSignal(2);
    for (int f : {250, 500, 750}) {
        detector->script(0, 0, qrsAt(f));
        detector->script(1, 0, qrsAt(f));
    }
    // Positions are cut to whole samples: 0.45 s is 112.5, so that beat lies 112 samples after
    // 750, at 862.
    const int early = 750 + static_cast<int>(k.rr * 250);
    detector->script(0, 0, qrsAt(early));
    // This one is also counted from the last steady beat at 750 and not from the early beat: 2.0 s
    // gives sample 1250, which is 5.0 s.
    const int after = 750 + static_cast<int>(k.next * 250);
    detector->script(0, 0, qrsAt(after));
    detector->script(1, 0, qrsAt(after));
    run();
    std::vector<double> expectedTimes{1.0, 2.0, 3.0};
    std::vector<bool> counted{true, true, true};
    for (std::size_t i = 0; i < k.expectedFiducials.size(); ++i) {
        expectedTimes.push_back(k.expectedFiducials[i]);
        counted.push_back(k.expectedCounted[i]);
    }
    EXPECT_EQ(fiducials(), expectedTimes);
    std::vector<bool> countedSeen;
    for (const TBeat& b : recorder.beats) countedSeen.push_back(b.counted);
    EXPECT_EQ(countedSeen, counted);
    EXPECT_NEAR(recorder.beats.back().getValue(TBeat::RR), k.lastRR, 1e-12);
    // The limits in the cases are relative to the reference, so this confirms that it is 1.0 s by
    // the third beat, just before the early one is judged.
    EXPECT_EQ(recorder.beats[2].getValue(TBeat::REFERENCE_RR), 1.0);
}

INSTANTIATE_TEST_SUITE_P(TwoChannels, Prematurity,
                         ::testing::Values(
                             // 0.45 s after a reference of 1.0 s: dropped.
                             PrematureCase{0.45, 2.0, {5.0}, {true}, 2.0},
                             // 0.7 s: held; the next interval is 2.0 x the reference, so the held
                             // beat counts and the next beat's RR runs from it.
                             PrematureCase{0.7, 2.0, {3.7, 5.0}, {true, true}, 1.3},
                             // 0.7 s held, next at 1.2 x: appended as not counted, RR kept.
                             PrematureCase{0.7, 1.2, {3.7, 4.2}, {false, true}, 1.2},
                             // 0.8 s: appended.
                             PrematureCase{0.8, 1.8, {3.8, 4.8}, {true, true}, 1.0}));

// The reference RR over a scripted rhythm seen on two channels (so no beat is
// held back): ten beats 1 s apart, then `intervals` (s) repeated to fill 60 s.
struct ReferenceCase {
    const char* name;
    std::vector<double> intervals;
    // The reference RR of the last beat, and the range of every reference
    // from the eleventh beat on.
    double last;
    double lowest;
    double highest;
};

// gtest finds this function by the argument's type and prints the case name; without it a failing
// case would show up as raw bytes. It has to stay in the namespace of the struct.
void PrintTo(const ReferenceCase& c, std::ostream* out) { *out << c.name; }

class ReferenceRR : public DetectorRun, public ::testing::WithParamInterface<ReferenceCase> {};

TEST_P(ReferenceRR, FollowsTheSinusRhythm) {
    const ReferenceCase& k = GetParam();
    constexpr int kBlocks = 5;
    makeSignal(2, kBlocks * 4096);
    const int block = signal->getBlockSize();
    double t = 1.0;
    for (int i = 0; t < 60.0; ++i) {
        // Adding up intervals leaves small rounding errors in t, and the 0.5 rounds to the nearest
        // sample, so a sum just below a whole sample does not fall one short.
        const int at = static_cast<int>(t * 250 + 0.5);
        // Splits the absolute position into block and offset: the beat at 17 s is sample 4250,
        // which is offset 154 in block 1.
        for (int c = 0; c < 2; ++c) detector->script(c, at / block, qrsAt(at % block));
        // The first ten gaps are 1 s and bring the beats up to 11 s; the pattern under test starts
        // with the gap after that.
        t += i < 10 ? 1.0 : k.intervals[static_cast<std::size_t>(i - 10) % k.intervals.size()];
    }
    run(0.0, 0.0, kBlocks);
    // Reading back() needs a beat, and the loop from index 10 would check nothing on a short list,
    // so the test stops here if detection fell apart.
    ASSERT_GT(recorder.beats.size(), 20u);
    for (std::size_t i = 10; i < recorder.beats.size(); ++i) {
        const double reference = recorder.beats[i].getValue(TBeat::REFERENCE_RR);
        EXPECT_GE(reference, k.lowest - 1e-9) << "beat " << i;
        EXPECT_LE(reference, k.highest + 1e-9) << "beat " << i;
    }
    EXPECT_NEAR(recorder.beats.back().getValue(TBeat::REFERENCE_RR), k.last, 1e-9);
}

// The bounds 0.96875 and 1.03125 are 7.75 / 8 and 8.25 / 8, the mean of eight intervals when seven
// are 1.0 and one is 0.75 or 1.25. Intervals of 0.6, 1.3 or 1.4 in the bigeminy and trigeminy
// cases must leave the reference at exactly 1.0.
INSTANTIATE_TEST_SUITE_P(
    Rhythms, ReferenceRR,
    ::testing::Values(
        // Premature beats at 0.6 and their pauses of 1.3 or 1.4 leave the sinus 1 s.
        ReferenceCase{"Bigeminy", {0.6, 1.4}, 1.0, 1.0, 1.0},
        ReferenceCase{"BigeminyWithShorterPauses", {0.6, 1.3}, 1.0, 1.0, 1.0},
        ReferenceCase{"Trigeminy", {1.0, 0.6, 1.4}, 1.0, 1.0, 1.0},
        // A premature beat at 0.75 is within the reference's reach: both
        // intervals move it.
        ReferenceCase{"LatePrematureBeats", {1.0, 1.0, 0.75, 1.25}, 1.0, 0.96875, 1.03125},
        // A slower sinus rhythm within reach moves it.
        ReferenceCase{"SlowerSinus", {1.3}, 1.3, 1.0, 1.3},
        // A run of short intervals is a new rhythm: the reference restarts
        // (0 on the beat that restarts it) and follows it.
        ReferenceCase{"Tachycardia", {0.5}, 0.5, 0.0, 1.0}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });

TEST_F(DetectorRun, BothChannelsShowingTheQRSMakeAnEarlyBeatOrdinary) {
    makeSignal(2);
    // 862 is the position where a beat seen on only one of two channels is dropped in the
    // prematurity cases. Here both channels show it, so it is reported and counted.
    for (int f : {250, 500, 750, 862}) {
        detector->script(0, 0, qrsAt(f));
        detector->script(1, 0, qrsAt(f));
    }
    run();
    EXPECT_EQ(recorder.beats.size(), 4u);
    EXPECT_TRUE(recorder.beats[3].counted);
}

TEST_F(DetectorRun, HeldBeatIsLostAtFinish) {
    makeSignal(2);
    for (int f : {250, 500, 750}) {
        detector->script(0, 0, qrsAt(f));
        detector->script(1, 0, qrsAt(f));
    }
    detector->script(0, 0, qrsAt(925));  // 0.7 s: held
    // Unlike the queued candidates, which finish does release, a held beat needs a following
    // interval to be judged, and none comes.
    run();
    EXPECT_EQ(fiducials(), (std::vector<double>{1.0, 2.0, 3.0}));
}

TEST_F(DetectorRun, HeldBeatIsDiscardedByACandidateWithinFifteenHundredths) {
    makeSignal(2);
    for (int f : {250, 500, 750}) {
        detector->script(0, 0, qrsAt(f));
        detector->script(1, 0, qrsAt(f));
    }
    detector->script(0, 0, qrsAt(925));  // 0.7 s: held
    // 955 lies 30 samples after the held beat, within the 0.15 s that discards it. Measured from
    // the last beat at 750 it is 205 samples or 0.82 s away, late enough to be reported.
    detector->script(0, 0, qrsAt(955));  // 0.12 s later
    run();
    EXPECT_EQ(fiducials(), (std::vector<double>{1.0, 2.0, 3.0, 3.82}));
}

TEST_F(DetectorRun, InactiveOrFlatChannelsAreClearedForTheBeat) {
    makeSignal(2);
    // Quality stays at 3 so that the inactive flag alone has to exclude the channel. Both channels
    // get the same record, so any value left in channel 1 would show.
    detector->setQuality(1, false, 3);
    BeatData a = qrsAt(500);
    a.qrsOnset = 495;
    a.qrsEnd = 510;
    detector->script(0, 0, a);
    detector->script(1, 0, a);
    run();
    ASSERT_EQ(recorder.beats.size(), 1u);
    const TBeat& b = recorder.beats[0];
    EXPECT_FALSE(b.hasChannelValue(1, TBeat::R_WAVE));
    EXPECT_EQ(b.getChannelValue(1, TBeat::QRS_POLARITY), 0.0);
    EXPECT_EQ(b.getChannelValue(1, TBeat::QRS_ENERGY), 0.0);
    // Channel 0: samples 495..509 of the square wave: 495..499 read 20, 500.. read 0.
    EXPECT_EQ(b.getChannelValue(0, TBeat::QRS_ENERGY), 5 * 400.0);
    EXPECT_DOUBLE_EQ(b.getChannelValue(0, TBeat::QRS_WIDTH), 510 / 250.0 - 495 / 250.0);
}

TEST_F(DetectorRun, MeasuresWavesIntervalsAndST) {
    makeSignal(1);
    BeatData a = qrsAt(1000);
    a.pPeak = 950;
    a.pOnset = 940;
    a.qPoint = 990;
    a.sPoint = 1010;
    a.tPeak = 1080;
    a.isoPoint = 985;  // reads 20 (block 19 of the square wave)
    a.stPoint = 1020;  // reads 0; +5 reads 0, +10 reads 0
    detector->script(0, 0, a);
    run();
    ASSERT_EQ(recorder.beats.size(), 1u);
    const TBeat& b = recorder.beats[0];
    // The level is the ST reading minus the isoelectric reading, 0 - 20 = -20. The slope is 0
    // because the samples after the ST point read 0 as well.
    EXPECT_DOUBLE_EQ(b.getChannelValue(0, TBeat::ST_LEVEL), -20.0);
    EXPECT_DOUBLE_EQ(b.getChannelValue(0, TBeat::ST_SLOPE), 0.0);
    EXPECT_DOUBLE_EQ(b.getChannelValue(0, TBeat::QRS_AMPLITUDE), 20.0);
    // No QRS onset is given, so 0.01 s before the Q point takes its place: 3.96 - 0.01 = 3.95 s.
    // From the P onset at 3.76 s this makes an interval of 0.19 s.
    EXPECT_DOUBLE_EQ(b.getChannelValue(0, TBeat::PR_INTERVAL), (990 / 250.0 - 0.01) - 940 / 250.0);
    // The end of the T wave is taken as 0.1 s after its peak, so the interval runs from 3.95 s to
    // 4.42 s.
    EXPECT_DOUBLE_EQ(b.getChannelValue(0, TBeat::QT_INTERVAL),
                     1080 / 250.0 + 0.1 - (990 / 250.0 - 0.01));
    EXPECT_FALSE(b.hasChannelValue(0, TBeat::QRS_WIDTH));
    // With P and T waves known the window follows them: from 0.05 s before the P peak, 3.75 s, to
    // 0.1 s after the T peak, 4.42 s.
    EXPECT_DOUBLE_EQ(b.time, 950 / 250.0 - 0.05);
    EXPECT_DOUBLE_EQ(b.duration, 1080 / 250.0 + 0.1 - (950 / 250.0 - 0.05));
}

// One second at 250 Hz that alternates 0 and 30: no run near any extreme.
std::vector<double> background() {
    std::vector<double> v(250);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = i % 2 == 0 ? 0.0 : 30.0;
    return v;
}

bool clipped(std::vector<double> values) {
    return TQRSDetector::isClipped(VectorPropio(static_cast<int>(values.size()), values.data()),
                                   250, 8);
}

// A window with `runs` runs of `length` samples of `value`, 20 samples apart.
std::vector<double> withRuns(int runs, int length, double value) {
    // Run r starts at index 10 + 20r. Runs stay separate only while length is below 20, and the
    // last one must end within the 250 samples; the 90-sample case uses a single run for this
    // reason.
    std::vector<double> v = background();
    for (int r = 0; r < runs; ++r)
        for (int k = 0; k < length; ++k) v[static_cast<std::size_t>(10 + 20 * r + k)] = value;
    return v;
}

// A clean R wave of `peak` steps (0.03125 mV each) over a flat baseline of 0.
std::vector<double> rWave(double peak) {
    // The wave is a triangle centred on 125 that falls to 0 ten samples to either side. Its top is
    // a single sample, so even a tall wave has no run at its maximum.
    std::vector<double> v(250, 0.0);
    for (int k = -10; k <= 10; ++k)
        v[static_cast<std::size_t>(125 + k)] = peak * (1.0 - std::abs(k) / 10.0);
    return v;
}

TEST(QRSDetectorClipping, RunsCountOnlyAtTheRails) {
    struct Case {
        const char* name;
        std::vector<double> window;
        bool clipped;
    };
    // Four runs at a rail mean clipping and three do not. The lone -127 is near the rail, but one
    // sample is not a run.
    std::vector<double> threeRunsAndALoneSample = withRuns(3, 2, -128);
    threeRunsAndALoneSample[200] = -127;
    std::vector<double> runOpenAtTheEnd = threeRunsAndALoneSample;
    // This fourth run touches the end of the window, so no later sample closes it and it has to be
    // counted after the scan. -126 is still within 2 of the lower rail.
    runOpenAtTheEnd[248] = runOpenAtTheEnd[249] = -126;
    std::vector<double> tallWaveRuns = withRuns(4, 2, 100);
    // Apart from the run count, the share of samples at a rail decides: 88 of 250 is 35.2 % and
    // clips, 87 is 34.8 % and does not. Being the window's own maximum is not enough, as the runs
    // at 100 show.
    const std::vector<Case> cases = {
        {"a 2.5 mV R wave over a flat baseline", rWave(80), false},
        {"a 3.9 mV R wave over a flat baseline", rWave(125), false},
        {"stuck at -128 in 4 runs", withRuns(4, 2, -128), true},
        {"3 runs at -128 and a lone sample", threeRunsAndALoneSample, false},
        {"a run still open at the end counts", runOpenAtTheEnd, true},
        {"90 samples at 127", withRuns(1, 90, 127), true},
        {"88 samples at 125, within 2 of the rail", withRuns(1, 88, 125), true},
        {"87 samples at 127: not more than 35 %", withRuns(1, 87, 127), false},
        {"4 runs at 124, 3 from the rail", withRuns(4, 2, 124), false},
        {"4 runs at the window's own maximum of 100", tallWaveRuns, false},
        {"the inner half", withRuns(6, 2, -65), false},
    };
    for (const Case& c : cases) EXPECT_EQ(clipped(c.window), c.clipped) << c.name;
}

TEST(QRSDetectorMinMax, FirstElementStartsBoth) {
    // The minimum is the last element, so the scan must reach the end, and the maximum occurs
    // twice.
    std::vector<double> v{3, 5, 1, 5, 0};
    double min = 0;
    double max = 0;
    TQRSDetector::minMax(VectorPropio(5, v.data()), min, max);
    EXPECT_EQ(min, 0.0);
    EXPECT_EQ(max, 5.0);
}

}  // namespace
