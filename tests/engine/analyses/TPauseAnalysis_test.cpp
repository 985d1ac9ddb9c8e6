/*
 * Runs a pause analysis with a 2.0 s interval over short made-up beat sequences and checks which
 * RR values count, where the events lie in time and which hour they are booked in. A test adds
 * beats to a BeatSequence, may overwrite an RR value afterwards, passes both to runAnalysis and
 * then reads the published results by name. The count, the event list and the hourly groups come
 * from the same pass, so they can be compared with each other.
 */
#include "engine/analyses/TPauseAnalysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/TValue.h"
#include "support/AnalysisRun.h"
#include "tests/support/MemorySignal.h"

using ::testing::ElementsAre;

namespace {

struct PauseCase {
    double rr;
    bool pause;
};

class PauseLimit : public ::testing::TestWithParam<PauseCase> {};

// The comparison is strict: an RR of 2.0 s equals the interval and gives count 0, while 2.001 s
// gives 1. Zero and negative RR values must not count either.
TEST_P(PauseLimit, OnlyAnRRLongerThanTheIntervalIsAPause) {
    BeatSequence seq;
    seq.add("N@1 N@2");
    setBeatValue(seq, 1, TBeat::RR, GetParam().rr);
    TPauseAnalysis analysis(2.0);
    runAnalysis(analysis, seq, 1);
    EXPECT_EQ(resultOf<TValue>(analysis, "PAUSE_COUNT").value, GetParam().pause ? 1.0 : 0.0);
}

INSTANTIATE_TEST_SUITE_P(Intervals, PauseLimit,
                         ::testing::Values(PauseCase{2.0, false}, PauseCase{2.001, true},
                                           PauseCase{0.0, false}, PauseCase{1.5, false},
                                           PauseCase{-1.0, false}));

TEST(PauseAnalysis, EventEndsAtTheChannelZeroFiducialPointAndLastsOneRR) {
    MemorySignal signal(250, 1);
    BeatSequence seq(&signal);  // fiducial point 0.05 s after each beat start
    seq.add("N@1 N:3 V:2.5");   // two consecutive long intervals: two pauses
    TPauseAnalysis analysis(2.0);
    runAnalysis(analysis, seq, 1);

    const auto& events = resultOf<TEventList>(analysis, "PAUSE_EVENTS").events;
    ASSERT_EQ(events.size(), 2u);
    // The second beat starts at 1 + 3 = 4 s, so its fiducial point is 4.05 s and the event runs
    // back 3 s to 1.05 s. The third starts at 6.5 s, and its event begins at 4.05 s, just where
    // the first one ends.
    EXPECT_DOUBLE_EQ(events[0].start, 4.05 - 3.0);
    EXPECT_DOUBLE_EQ(events[0].duration, 3.0);
    EXPECT_DOUBLE_EQ(events[0].value, 3.0);
    EXPECT_DOUBLE_EQ(events[1].start, 6.55 - 2.5);
    EXPECT_EQ(resultOf<TValue>(analysis, "PAUSE_COUNT").value, 2.0);
}

TEST(PauseAnalysis, CountedInTheHourOfTheEndingBeat) {
    BeatSequence seq;
    seq.add("N@3597 N@3600.5 N@7300");
    // Beat 2 gets an RR of 3.5 s by hand, although 3699.5 s lie between it and beat 1. Beat 1 ends
    // a pause of the same length, from 3597 s to 3600.5 s.
    setBeatValue(seq, 2, TBeat::RR, 3.5);
    TPauseAnalysis analysis(2.0);
    runAnalysis(analysis, seq, 2);
    // The first pause ends half a second into hour 1; the last beat lies
    // beyond the two hours and only counts in the total and the list.
    EXPECT_THAT(valuesOf(resultOf<TCountGroupTrend>(analysis, "PAUSE_COUNT_PER_HOUR")),
                ElementsAre(0.0, 1.0));
    EXPECT_EQ(resultOf<TValue>(analysis, "PAUSE_COUNT").value, 2.0);
    EXPECT_EQ(resultOf<TEventList>(analysis, "PAUSE_EVENTS").events.size(), 2u);
}

TEST(PauseAnalysis, NoBeatsLeavesEverythingEmpty) {
    BeatSequence seq;
    TPauseAnalysis analysis(2.0);
    runAnalysis(analysis, seq, 2);
    EXPECT_EQ(resultOf<TValue>(analysis, "PAUSE_COUNT").value, 0.0);
    EXPECT_TRUE(resultOf<TEventList>(analysis, "PAUSE_EVENTS").events.empty());
    // The hourly trend is sized from the hour count, not from the beats, so two hours give two
    // zero groups.
    EXPECT_THAT(valuesOf(resultOf<TCountGroupTrend>(analysis, "PAUSE_COUNT_PER_HOUR")),
                ElementsAre(0.0, 0.0));
}

}  // namespace
