// The shared beat fixtures other suites build on.
#include "tests/support/BeatSequence.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/MemorySignal.h"

// A plain letter advances the time by the default 0.8 s, ":" gives the interval itself and "@" an
// absolute time. The second add() continues where the first stopped: X falls at 3.4 + 0.8 = 4.2 s.
TEST(BeatSequence, TimesAndIntervals) {
    BeatSequence seq;
    seq.add("N N V:0.5 N:1.1").add("X N@10");
    ASSERT_EQ(seq.beats().getCount(), 6);
    const double times[] = {1.0, 1.8, 2.3, 3.4, 4.2, 10.0};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(seq.beat(i).time, times[i]) << i;
    // The first beat has no predecessor, so it takes the default interval.
    EXPECT_DOUBLE_EQ(seq.beat(0).getValue(TBeat::RR), 0.8);
    EXPECT_DOUBLE_EQ(seq.beat(2).getValue(TBeat::RR), 0.5);
    // The interval after a deleted beat runs from the last counted one.
    EXPECT_DOUBLE_EQ(seq.beat(5).getValue(TBeat::RR), 10.0 - 3.4);
    // 60 / 0.8 s = 75 beats per minute.
    EXPECT_DOUBLE_EQ(seq.beat(1).getValue(TBeat::HEART_RATE), 75.0);
    EXPECT_EQ(seq.beat(1).getValue(TBeat::PACEMAKER_SPIKE), -1.0);
    EXPECT_DOUBLE_EQ(seq.beat(1).duration, 0.12);
}

TEST(BeatSequence, ClassesPerTypeLetter) {
    BeatSequence seq;
    seq.add("N V N X P");
    MemoryBeatClassification& classes = seq.classification();
    // N, V and P; the deleted class is not counted.
    EXPECT_EQ(classes.getClassCount(), 3);
    EXPECT_EQ(seq.classOf('N')->getBeatCount(), 2);
    EXPECT_EQ(seq.classOf('N')->getType(), 0);
    EXPECT_EQ(seq.classOf('V')->getLabel(), TBeatClassification::getBasicTypeLabel(1));
    EXPECT_EQ(seq.classOf('S'), nullptr);
    EXPECT_EQ(seq.classOf('X'), classes.getDeletedClass());
    EXPECT_EQ(seq.beat(1).classId, seq.classOf('V')->getId());
    EXPECT_EQ(seq.beat(3).classId, -1);
    EXPECT_FALSE(seq.beat(3).counted);
    EXPECT_TRUE(seq.classOf('P')->isPaced());
    // The fifth beat is at 1.0 + 4 * 0.8 = 4.2 s, and the spike is stored as a sample position:
    // 4.2 * 250 = 1050.
    EXPECT_EQ(seq.beat(4).getValue(TBeat::PACEMAKER_SPIKE), 4.0 * 0.8 * 250 + 250);
    EXPECT_EQ(classes.countBeats(""), 4);
}

TEST(BeatSequence, ChannelValuesFollowTheSignal) {
    MemorySignal signal(250, 2);
    BeatSequence seq(&signal, {.firstTime = 2.0});
    seq.add("N V");
    const TBeat normal = seq.beat(0);
    const TBeat ventricular = seq.beat(1);
    // The fiducial lies 0.05 s after the beat's time of 2.0 s.
    EXPECT_DOUBLE_EQ(normal.getChannelValue(1, TBeat::FIDUCIAL), 2.05);
    EXPECT_DOUBLE_EQ(normal.getChannelValue(1, TBeat::R_WAVE), 2.05);
    EXPECT_EQ(normal.getChannelValue(0, TBeat::QRS_POLARITY), 1.0);
    EXPECT_EQ(ventricular.getChannelValue(0, TBeat::QRS_POLARITY), -1.0);
    EXPECT_EQ(ventricular.getChannelValue(1, TBeat::QRS_WIDTH), 0.14);
    EXPECT_FALSE(normal.hasChannelValue(0, TBeat::ST_LEVEL));
}

// In turn: an unknown letter, an interval that is not a number, and an unknown suffix.
TEST(BeatSequence, BadTokensAreRefused) {
    BeatSequence seq;
    EXPECT_THROW(seq.add("N Q"), std::invalid_argument);
    EXPECT_THROW(seq.add("N:abc"), std::invalid_argument);
    EXPECT_THROW(seq.add("N#1"), std::invalid_argument);
}
