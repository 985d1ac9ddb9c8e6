/*
 * Checks the defaults, value slots and reset of TBeat. An unset slot in range reads -1.0, while an
 * index out of range reads 0.0 and ignores writes. Channel slots are in range only while the beat
 * has a signal, whose channel count bounds them.
 */
#include "model/TBeat.h"

#include <gtest/gtest.h>

#include "tests/support/MemorySignal.h"

TEST(TBeat, FreshBeat) {
    const TBeat beat;
    EXPECT_EQ(beat.id, 0);
    EXPECT_EQ(beat.signal, nullptr);
    EXPECT_EQ(beat.time, 0.0);
    EXPECT_EQ(beat.duration, 0.0);
    EXPECT_EQ(beat.classId, 0);
    EXPECT_TRUE(beat.counted);
    for (int i = 0; i < TBeat::kValueCount; ++i) {
        EXPECT_FALSE(beat.hasValue(i));
        EXPECT_EQ(beat.getValue(i), -1.0);
    }
}

TEST(TBeat, ValuesOutsideTheirRangeAreAbsorbed) {
    TBeat beat;
    beat.setValue(4, 3.0);
    beat.setValue(-1, 3.0);
    EXPECT_EQ(beat.getValue(4), 0.0);
    EXPECT_EQ(beat.getValue(-1), 0.0);
    EXPECT_FALSE(beat.hasValue(4));
    beat.setValue(TBeat::HEART_RATE, 72.0);
    EXPECT_TRUE(beat.hasValue(TBeat::HEART_RATE));
    EXPECT_EQ(beat.getValue(TBeat::HEART_RATE), 72.0);
}

TEST(TBeat, ChannelValuesNeedASignal) {
    TBeat beat;
    // The indexes are fine here, but without a signal there are no channels, so the write is
    // dropped and the read gives 0.0.
    beat.setChannelValue(0, TBeat::FIDUCIAL, 1.5);
    EXPECT_FALSE(beat.hasChannelValue(0, TBeat::FIDUCIAL));
    EXPECT_EQ(beat.getChannelValue(0, TBeat::FIDUCIAL), 0.0);
}

TEST(TBeat, ChannelValuesAreBoundedByTheSignalsChannels) {
    MemorySignal twoChannels(250, 2);
    TBeat beat(7, &twoChannels);
    EXPECT_EQ(beat.id, 7);
    EXPECT_EQ(beat.getChannelValue(1, TBeat::QT_INTERVAL), -1.0);  // unset but in range
    EXPECT_FALSE(beat.hasChannelValue(1, TBeat::QT_INTERVAL));
    beat.setChannelValue(1, TBeat::QT_INTERVAL, 0.4);
    EXPECT_TRUE(beat.hasChannelValue(1, TBeat::QT_INTERVAL));
    EXPECT_EQ(beat.getChannelValue(1, TBeat::QT_INTERVAL), 0.4);

    struct Slot {
        int channel, index;
    };
    // In each slot one coordinate is out of range and the other valid, so both bounds are tested
    // separately. The 0.0 read back tells these slots from unset ones.
    for (const Slot bad : {Slot{2, 0}, Slot{3, 0}, Slot{-1, 0}, Slot{0, 17}, Slot{0, -1}}) {
        beat.setChannelValue(bad.channel, bad.index, 5.0);
        EXPECT_FALSE(beat.hasChannelValue(bad.channel, bad.index));
        EXPECT_EQ(beat.getChannelValue(bad.channel, bad.index), 0.0);
    }
}

TEST(TBeat, ResetForgetsEverything) {
    MemorySignal signal(250, 1);
    TBeat beat(3, &signal);
    beat.time = 2.0;
    beat.classId = -1;
    beat.counted = false;
    beat.setValue(TBeat::RR, 0.8);
    beat.setChannelValue(0, TBeat::ST_LEVEL, 4.0);
    TBeat copy;
    copy = beat;
    // Assignment must carry the channel values along with the plain fields.
    EXPECT_EQ(copy.getChannelValue(0, TBeat::ST_LEVEL), 4.0);

    beat.reset();
    EXPECT_EQ(beat.id, 0);
    EXPECT_EQ(beat.signal, nullptr);
    EXPECT_EQ(beat.classId, 0);
    EXPECT_TRUE(beat.counted);
    EXPECT_FALSE(beat.hasValue(TBeat::RR));
    // Without a signal every channel value reads as absent, so the signal is attached again to
    // prove that the stored 4.0 is really gone.
    beat.setIdAndSignal(3, &signal);
    EXPECT_FALSE(beat.hasChannelValue(0, TBeat::ST_LEVEL));
    EXPECT_EQ(beat.getChannelValue(0, TBeat::ST_LEVEL), -1.0);
}
