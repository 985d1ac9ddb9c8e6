/*
 * Checks the QT, QTc and RR minute means and the running QT average that a QT analysis publishes.
 * Beats are added to a BeatSequence over a MemorySignal, then single QT or RR values are rewritten
 * before runAnalysis makes its one pass. The results per channel are read through TChannelResult,
 * while the RR trend is shared by the channels. Much of the checking is about what must stay out
 * of a mean: invalid RR values, beats that are not normal and beats past the analysed hours.
 */
#include "engine/analyses/TQTAnalysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TValue.h"
#include "support/AnalysisRun.h"
#include "tests/support/MemorySignal.h"

namespace {

// Edits a local copy of the beat, so setBeat is needed to put it back into the list. Only channel
// 0 changes; other channels keep the QT the sequence gave them.
void setQT(BeatSequence& seq, int index, double qt) {
    TBeat beat = seq.beat(index);
    beat.setChannelValue(0, TBeat::QT_INTERVAL, qt);
    seq.beats().setBeat(beat);
}

struct QTcCase {
    double qt;
    double rr;
    double qtc;  // minute mean of QTc; 0 with no QTc taken
    double rrMean;
};

class QTc : public ::testing::TestWithParam<QTcCase> {};

// QTc is QT divided by the square root of RR in seconds: 0.40 s at an RR of 0.64 s gives 0.40 /
// 0.8 = 0.5, and an RR of 1.0 s leaves QT as it is. With a single beat, the minute mean is that
// beat's own value.
TEST_P(QTc, IsBazettsCorrectionWithTheBeatsOwnRR) {
    MemorySignal signal(250, 1);
    BeatSequence seq(&signal);
    seq.add("N@1");
    setQT(seq, 0, GetParam().qt);
    setBeatValue(seq, 0, TBeat::RR, GetParam().rr);
    TQTAnalysis analysis;
    runAnalysis(analysis, seq, 1);

    EXPECT_DOUBLE_EQ(
        resultOf<TChannelResult<TAvgGroupTrend>>(analysis, "QT_TREND").channels[0]->getValue(0),
        GetParam().qt);
    EXPECT_DOUBLE_EQ(
        resultOf<TChannelResult<TAvgGroupTrend>>(analysis, "QTC_TREND").channels[0]->getValue(0),
        GetParam().qtc);
    EXPECT_DOUBLE_EQ(resultOf<TAvgGroupTrend>(analysis, "RR_TREND").getValue(0), GetParam().rrMean);
}

// An invalidated RR (0) adds neither a QTc nor an RR, so the minute stays empty.
INSTANTIATE_TEST_SUITE_P(Beats, QTc,
                         ::testing::Values(QTcCase{0.40, 1.0, 0.40, 1.0},
                                           QTcCase{0.40, 0.64, 0.5, 0.64},
                                           QTcCase{0.40, 0.0, 0.0, 0.0}));

TEST(QTAnalysis, InvalidatedRRDoesNotLowerTheMinuteMeans) {
    MemorySignal signal(250, 1);
    BeatSequence seq(&signal, BeatSequence::Options{.rr = 1.0});
    seq.add("N@1 N@2");  // QT 0.38 on both, RR 1.0
    // Counted as zeros, this beat would halve the means to 0.19 for QTc and 0.5 for RR. Its QT is
    // still valid and stays in the QT mean.
    setBeatValue(seq, 1, TBeat::RR, 0.0);
    TQTAnalysis analysis;
    runAnalysis(analysis, seq, 1);
    EXPECT_DOUBLE_EQ(
        resultOf<TChannelResult<TAvgGroupTrend>>(analysis, "QTC_TREND").channels[0]->getValue(0),
        0.38);
    EXPECT_DOUBLE_EQ(resultOf<TAvgGroupTrend>(analysis, "RR_TREND").getValue(0), 1.0);
    EXPECT_DOUBLE_EQ(
        resultOf<TChannelResult<TAvgGroupTrend>>(analysis, "QT_TREND").channels[0]->getValue(0),
        0.38);
}

TEST(QTAnalysis, RunningMeanOfQTOverNormalBeatsOnly) {
    MemorySignal signal(250, 2);
    BeatSequence seq(&signal);
    seq.add("N@1 N@2 V@3 S@4 N@5");
    setQT(seq, 0, 0.38);
    setQT(seq, 1, 0.42);
    setBeatClassId(seq, 4, 0);  // unclassified: left out
    TQTAnalysis analysis;
    runAnalysis(analysis, seq, 1);

    const auto& average = resultOf<TChannelResult<TValue>>(analysis, "QTINTERVAL_AVG");
    // Only beats 0 and 1 take part: (0.38 + 0.42) / 2 = 0.40. Channel 1 was not rewritten and
    // keeps 0.38, and channel 2 lies beyond the two-channel signal, so its value is 0.
    EXPECT_DOUBLE_EQ(average.channels[0]->value, 0.40);
    EXPECT_DOUBLE_EQ(average.channels[1]->value, 0.38);
    EXPECT_EQ(average.channels[2]->value, 0.0);
    // RR 0.8 (first beat) and 1.0 (from 1 s to 2 s)
    EXPECT_DOUBLE_EQ(resultOf<TAvgGroupTrend>(analysis, "RR_TREND").getValue(0), 0.9);
}

TEST(QTAnalysis, BeatsBeyondTheHoursOnlyReachTheRunningMean) {
    MemorySignal signal(250, 1);
    BeatSequence seq(&signal);
    // One hour ends at 3600 s, so a beat at 3700 s has no minute group to go to, yet it still
    // enters the average over the whole recording.
    seq.add("N@3700");
    TQTAnalysis analysis;
    runAnalysis(analysis, seq, 1);
    EXPECT_DOUBLE_EQ(
        resultOf<TChannelResult<TValue>>(analysis, "QTINTERVAL_AVG").channels[0]->value, 0.38);
    EXPECT_THAT(valuesOf(resultOf<TAvgGroupTrend>(analysis, "RR_TREND")), ::testing::Each(0.0));
}

}  // namespace
