#include "engine/analyses/TPRAnalysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TTrend.h"
#include "support/AnalysisRun.h"
#include "tests/support/MemorySignal.h"

using ::testing::ElementsAre;

namespace {

// Beats with PR only on the channels given (sequence beats carry 0.16 s on all).
void keepPROnChannels(BeatSequence& seq, int index, std::initializer_list<int> channels,
                      double pr) {
    TBeat beat = seq.beat(index);
    TBeat rewritten(beat.id, beat.signal);
    rewritten.time = beat.time;
    rewritten.classId = beat.classId;
    for (int c : channels) rewritten.setChannelValue(c, TBeat::PR_INTERVAL, pr);
    seq.beats().setBeat(rewritten);
}

TEST(PRAnalysis, OnlyChannelsWithAPRValueTakeIt) {
    MemorySignal signal(250, 4);
    BeatSequence seq(&signal);
    seq.add("N@1 N@2");
    keepPROnChannels(seq, 0, {0, 2}, 0.20);
    keepPROnChannels(seq, 1, {0}, 0.10);
    TPRAnalysis analysis;
    runAnalysis(analysis, seq, 1);

    const auto& trend = resultOf<TChannelResult<TTrend>>(analysis, "PR_TREND");
    EXPECT_THAT(valuesOf(*trend.channels[0]), ElementsAre(0.20, 0.10));
    EXPECT_EQ(trend.channels[1]->getCount(), 0);
    EXPECT_THAT(valuesOf(*trend.channels[2]), ElementsAre(0.20));
    EXPECT_EQ(trend.channels[3]->getCount(), 0);
    const auto& perMinute =
        resultOf<TChannelResult<TAvgGroupTrend>>(analysis, "PR_TREND_PER_MINUTE");
    EXPECT_DOUBLE_EQ(perMinute.channels[0]->getValue(0), 0.15);
    EXPECT_EQ(perMinute.channels[1]->getValue(0), 0.0);
    EXPECT_EQ(perMinute.channels[3]->getCount(), 60);
}

TEST(PRAnalysis, EveryClassCountsAndLateBeatsOnlyListed) {
    MemorySignal signal(250, 1);
    BeatSequence seq(&signal);
    seq.add("V@1 N@2 N@3700");
    setBeatClassId(seq, 1, 0);  // unclassified
    TPRAnalysis analysis;
    runAnalysis(analysis, seq, 1);
    EXPECT_EQ(resultOf<TChannelResult<TTrend>>(analysis, "PR_TREND").channels[0]->getCount(), 3);
    EXPECT_THAT(
        valuesOf(
            *resultOf<TChannelResult<TAvgGroupTrend>>(analysis, "PR_TREND_PER_MINUTE").channels[0]),
        ::testing::Contains(0.16));
}

}  // namespace
