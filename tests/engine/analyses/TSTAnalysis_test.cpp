/*
 * Checks how an ST analysis turns beat levels in sample units into millimetres, averages them and
 * finds elevation and depression events. The STRun fixture owns the signal, the beats and the
 * analysis: tests add beats with a level on channel 0, call run once and read the results through
 * channel. Events and maxima are judged on minute means and not on single beats, which is why the
 * beats are mostly placed a minute apart.
 */
#include "engine/analyses/TSTAnalysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TAvgGroupTrend.h"
#include "model/TChannel.h"
#include "model/TChannelResult.h"
#include "model/TCountGroupTrend.h"
#include "model/TEvento.h"
#include "model/TMaxGroupTrend.h"
#include "model/TTrend.h"
#include "model/TValue.h"
#include "support/AnalysisRun.h"
#include "tests/support/MemorySignal.h"

using ::testing::ElementsAre;

namespace {

// A two-channel signal whose channel 0 has a scale of 0.005 per sample unit,
// so 200 units are 10 mm and 24 units 1.2 mm.
struct STRun {
    STRun() {
        signal.getChannel(0)->setRange(-0.64, 0.64);
        signal.getChannel(1)->setRange(-0.64, 0.64);
    }
    // One beat at `time` with ST level `units` on channel 0.
    void addBeat(const std::string& token, double units) {
        // The level goes to the last beat in the list, so a token should describe one beat. With
        // several in one token, only the last would get it.
        seq.add(token);
        TBeat beat = seq.beat(seq.beats().getCount() - 1);
        beat.setChannelValue(0, TBeat::ST_LEVEL, units);
        seq.beats().setBeat(beat);
    }
    void run(int hours = 1) { runAnalysis(analysis, seq, hours); }
    template <class T>
    T& channel(const char* name, int c = 0) {
        return *resultOf<TChannelResult<T>>(analysis, name).channels[c];
    }

    // The order of these members matters: seq takes the address of signal, so signal must be built
    // before it and destroyed after it.
    MemorySignal signal{250, 2};
    BeatSequence seq{&signal};
    TSTAnalysis analysis{1.0, 1.0};
};

TEST(STAnalysis, LevelIsSampleUnitsTimesScaleTimesTen) {
    STRun st;
    st.addBeat("N@1", 40);
    st.run();
    // 40 units x 0.005 x 10 = 2.0 mm.
    EXPECT_DOUBLE_EQ(st.channel<TValue>("STLEVEL_AVG").value, 2.0);
    EXPECT_THAT(valuesOf(st.channel<TTrend>("STLEVEL_TREND")), ElementsAre(2.0));
}

TEST(STAnalysis, MinuteMeansAreJudgedAgainstTheLimits) {
    STRun st;
    st.addBeat("N@1", 24);     // minute 0: +1.2 mm
    st.addBeat("N@61", 16);    // minute 1: +0.8 mm
    st.addBeat("N@121", -30);  // minute 2: -1.5 mm
    st.run();

    // Minutes 0 and 2 pass the 1.0 mm limits with +1.2 and -1.5 mm; minute 1 stays below with 0.8
    // mm.
    EXPECT_EQ(st.channel<TValue>("EVENT_COUNT").value, 2.0);
    EXPECT_THAT(valuesOf(st.channel<TCountGroupTrend>("EVENT_COUNT_PER_HOUR")), ElementsAre(2.0));
    const TEvento& elevation = st.channel<TEvento>("MAX_ELEVATION");
    EXPECT_EQ(elevation.start, 0.0);
    EXPECT_DOUBLE_EQ(elevation.value, 1.2);
    const TEvento& depression = st.channel<TEvento>("MAX_DEPRESSION");
    // An event starts where its minute starts, 120 s, and not at the beat at 121 s. The depression
    // is published as a positive size, 1.5 for a mean of -1.5 mm.
    EXPECT_EQ(depression.start, 120.0);
    EXPECT_DOUBLE_EQ(depression.value, 1.5);
    EXPECT_DOUBLE_EQ(st.channel<TMaxGroupTrend>("MAX_ELEVATION_PER_HOUR").getValue(0), 1.2);
    EXPECT_DOUBLE_EQ(st.channel<TMaxGroupTrend>("MAX_DEPRESSION_PER_HOUR").getValue(0), 1.5);
}

TEST(STAnalysis, MeanExactlyAtALimitIsNoEvent) {
    STRun st;
    st.addBeat("N@1", 20);    // +1.0 mm
    st.addBeat("N@61", -20);  // -1.0 mm
    st.run();
    EXPECT_EQ(st.channel<TValue>("EVENT_COUNT").value, 0.0);
}

TEST(STAnalysis, EarliestOfEqualElevationsStays) {
    STRun st;
    st.addBeat("N@1", 10);
    // Both minutes have a mean of 0.5 mm. An equal value does not replace the maximum, so the
    // start must not move to 60 s.
    st.addBeat("N@61", 10);
    st.run();
    EXPECT_EQ(st.channel<TEvento>("MAX_ELEVATION").start, 0.0);
}

TEST(STAnalysis, VentricularBeatsAreLeftOutAndUnclassifiedUsed) {
    STRun st;
    // 100 units are 5 mm; if this beat were used, the average would be 2.75 mm instead of 0.5 mm.
    st.addBeat("V@1", 100);
    st.addBeat("N@2", 10);
    setBeatClassId(st.seq, 1, 0);
    st.run();
    EXPECT_DOUBLE_EQ(st.channel<TValue>("STLEVEL_AVG").value, 0.5);
    EXPECT_EQ(st.channel<TTrend>("STLEVEL_TREND").getCount(), 1);
}

TEST(STAnalysis, OnlyVentricularBeatsIsLikeNoBeats) {
    STRun st;
    st.addBeat("V@1", 100);
    st.run();
    EXPECT_EQ(st.channel<TValue>("STLEVEL_AVG").value, 0.0);
    EXPECT_THAT(valuesOf(st.channel<TAvgGroupTrend>("STLEVEL_PER_MINUTE")), ::testing::Each(0.0));
    const TEvento& elevation = st.channel<TEvento>("MAX_ELEVATION");
    EXPECT_EQ(elevation.start + elevation.duration + elevation.value, 0.0);
}

TEST(STAnalysis, ChannelsBeyondTheSignalStayEmptyWithTheirGroupsSized) {
    STRun st;
    st.addBeat("N@1", 40);
    st.run(2);
    // The signal has channels 0 and 1 only, but results exist for 2 and 3 as well. Their group
    // trends are sized by the two hours (120 minutes, 2 hours), while the trend with a point per
    // beat stays without points.
    for (int c : {2, 3}) {
        EXPECT_EQ(st.channel<TAvgGroupTrend>("STLEVEL_PER_MINUTE", c).getCount(), 120);
        EXPECT_EQ(st.channel<TMaxGroupTrend>("MAX_ELEVATION_PER_HOUR", c).getCount(), 2);
        EXPECT_EQ(st.channel<TTrend>("STLEVEL_TREND", c).getCount(), 0);
    }
}

TEST(STAnalysis, BeatsBeyondTheHoursReachOnlyTheMeanAndTrend) {
    STRun st;
    st.addBeat("N@3700", 40);
    st.run(1);
    EXPECT_DOUBLE_EQ(st.channel<TValue>("STLEVEL_AVG").value, 2.0);
    EXPECT_EQ(st.channel<TTrend>("STLEVEL_TREND").getCount(), 1);
    // 3700 s is past the single analysed hour, so the beat must not be put into the last group
    // that exists.
    EXPECT_THAT(valuesOf(st.channel<TAvgGroupTrend>("STLEVEL_PER_HOUR")), ElementsAre(0.0));
}

}  // namespace
