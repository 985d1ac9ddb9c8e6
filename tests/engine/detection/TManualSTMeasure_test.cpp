/*
 * Checks the manual ST measurement: where its calipers start at a given sampling rate, how a level
 * is read from an averaged beat, and what is written to a beat. Caliper positions are sample
 * offsets from the alignment point of the averaged beat, negative ones lying before it. The run
 * tests share a fixture with two silent channels and an empty beat list, and they call
 * initCalipers before they move a caliper or measure.
 */
#include "engine/detection/TManualSTMeasure.h"

#include <gtest/gtest.h>

#include "model/TBeat.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/TestTypeLabels.h"

namespace {

struct CaliperCase {
    int rate;
    TSTCalipers expected;
};

class ManualSTDefaultsTest : public ::testing::TestWithParam<CaliperCase> {};

// Scaling -24 samples from 250 Hz to 100 Hz gives -9.6, yet -9 is expected, so rescaling the 250
// Hz offsets with rounding to the nearest sample would fail the 100 Hz case.
TEST_P(ManualSTDefaultsTest, DefaultCalipersRoundLikeTheSignal) {
    const CaliperCase& c = GetParam();
    MemorySignal signal(c.rate, 1);
    const TSTCalipers k = TManualSTMeasure::defaultCalipers(signal);
    EXPECT_EQ(k.iso, c.expected.iso);
    EXPECT_EQ(k.j, c.expected.j);
    EXPECT_EQ(k.st, c.expected.st);
}

INSTANTIATE_TEST_SUITE_P(Rates, ManualSTDefaultsTest,
                         ::testing::Values(CaliperCase{250, {-24, 25, 45}},
                                           CaliperCase{100, {-9, 10, 18}}),
                         [](const ::testing::TestParamInfo<CaliperCase>& info) {
                             return "rate" + std::to_string(info.param.rate);
                         });

TEST(ManualSTLevel, LevelIsReadAtJOrAtSTAgainstIso) {
    VectorPropio avg(200);
    const int a = 75;
    // The three readings sit at indices 51, 100 and 120. Against the ISO value of 3.0 the J
    // reading gives 10 - 3 = 7 and the ST reading 7 - 3 = 4; the last argument chooses J when
    // true.
    avg[a - 24] = 3.0;
    avg[a + 25] = 10.0;
    avg[a + 45] = 7.0;
    const TSTCalipers k{-24, 25, 45};
    EXPECT_DOUBLE_EQ(TManualSTMeasure::level(avg, a, k, true), 7.0);
    EXPECT_DOUBLE_EQ(TManualSTMeasure::level(avg, a, k, false), 4.0);
}

// The classification needs the type labels before it is made.
struct LabelsFirst {
    LabelsFirst() { useTestTypeLabels(); }
};

// Construction order matters: the base class sets the labels before any member exists, and each
// member below takes the address of, or a reference to, those declared above it.
struct MeasureFixture : LabelsFirst {
    MemorySignal signal{250, std::vector<std::vector<int>>(2, std::vector<int>(8192, 0))};
    MemoryBeatList beats{&signal};
    MemoryBeatClassification classification{&signal, &beats};
    TManualSTMeasure measure{signal, &classification};

    TBeat beatAt(double time) {
        TBeat beat(0, &signal);
        beat.time = time;
        return beat;
    }
};

TEST(ManualSTMeasureRun, WithoutQualifyingBeatsTheLevelAndSlopeAreZero) {
    MeasureFixture f;
    // The beat list is empty, so no beat can contribute to an average, and the result must be a
    // plain 0 in both channels.
    f.measure.initCalipers(f.beats);
    TBeat beat = f.beatAt(1.0);
    f.measure.measure(beat);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(beat.getChannelValue(c, TBeat::ST_LEVEL), 0.0);
        EXPECT_EQ(beat.getChannelValue(c, TBeat::ST_SLOPE), 0.0);
    }
}

TEST(ManualSTMeasureRun, JAtOrAfterSTLeavesTheSlopeAsItWas) {
    MeasureFixture f;
    f.measure.initCalipers(f.beats);
    // J starts at 25, so moving it by 20 puts it exactly on ST at 45, the boundary case.
    ASSERT_TRUE(f.measure.moveCaliper(0, TManualSTMeasure::Caliper::J, 20));
    TBeat beat = f.beatAt(1.0);
    // A preset of 1.0 shows whether the slope is written at all, since a computed slope on this
    // silent signal would be 0. The level is still stored.
    beat.setChannelValue(0, TBeat::ST_SLOPE, 1.0);
    f.measure.measure(beat);
    EXPECT_EQ(beat.getChannelValue(0, TBeat::ST_SLOPE), 1.0);
    EXPECT_TRUE(beat.hasChannelValue(0, TBeat::ST_LEVEL));
}

TEST(ManualSTMeasureRun, ACaliperIsKeptInsideTheAveragedBeat) {
    MeasureFixture f;
    f.measure.initCalipers(f.beats);
    // Alignment 75 of 200 samples: ISO at -24 may go down to -75, ST up to 124.
    EXPECT_TRUE(f.measure.moveCaliper(0, TManualSTMeasure::Caliper::Iso, -51));
    // A move past the edge is refused as a whole: the call returns false and the caliper stays
    // where it was.
    EXPECT_FALSE(f.measure.moveCaliper(0, TManualSTMeasure::Caliper::Iso, -1));
    EXPECT_EQ(f.measure.calipers(0).iso, -75);
    // The last index is 199, so the largest offset is 199 - 75 = 124, which is 45 + 79.
    EXPECT_TRUE(f.measure.moveCaliper(1, TManualSTMeasure::Caliper::ST, 79));
    EXPECT_FALSE(f.measure.moveCaliper(1, TManualSTMeasure::Caliper::ST, 1));
    EXPECT_EQ(f.measure.calipers(1).st, 124);
    // The fixture has channels 0 and 1 only, so a channel index of 2 is refused like a move out of
    // range.
    EXPECT_FALSE(f.measure.moveCaliper(2, TManualSTMeasure::Caliper::J, 1));
}

}  // namespace
