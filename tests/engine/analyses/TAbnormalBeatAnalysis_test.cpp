#include "engine/analyses/TAbnormalBeatAnalysis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/TEvento.h"
#include "model/TValue.h"
#include "support/AnalysisRun.h"

using ::testing::ElementsAre;

namespace {

constexpr int kVentricular = 1;
constexpr int kSupraventricular = 3;

double valueOf(const THolterAnalysis& analysis, const char* name) {
    return resultOf<TValue>(analysis, name).value;
}

struct SequenceCase {
    const char* rhythm;
    int beatType;
    double total, pairs, triplets, runs, sequencesInMinuteZero;
};

class Sequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Sequences, AreCountedWhenABeatOfAnotherKindClosesThem) {
    const SequenceCase& c = GetParam();
    BeatSequence seq;
    seq.add(c.rhythm);
    TAbnormalBeatAnalysis analysis(c.beatType);
    runAnalysis(analysis, seq, 1);
    EXPECT_EQ(valueOf(analysis, "TOTAL_COUNT"), c.total) << c.rhythm;
    EXPECT_EQ(valueOf(analysis, "PAIR_COUNT"), c.pairs) << c.rhythm;
    EXPECT_EQ(valueOf(analysis, "TRIPLET_COUNT"), c.triplets) << c.rhythm;
    EXPECT_EQ(valueOf(analysis, "RUN_COUNT"), c.runs) << c.rhythm;
    EXPECT_EQ(resultOf<TCountGroupTrend>(analysis, "EVENTS_PER_MINUTE").getValue(0),
              c.sequencesInMinuteZero)
        << c.rhythm;
}

INSTANTIATE_TEST_SUITE_P(
    Rhythms, Sequences,
    ::testing::Values(
        SequenceCase{"", kVentricular, 0, 0, 0, 0, 0},
        SequenceCase{"N V N", kVentricular, 1, 0, 0, 0, 1},
        SequenceCase{"N V V N", kVentricular, 2, 1, 0, 0, 1},
        SequenceCase{"N V V V N", kVentricular, 3, 0, 1, 0, 1},
        SequenceCase{"N V V V V V N", kVentricular, 5, 0, 0, 1, 1},
        SequenceCase{"V V F V V P V V U", kVentricular, 6, 3, 0, 0, 3},
        SequenceCase{"V V S", kVentricular, 2, 1, 0, 0, 1},
        SequenceCase{"S S V S S S N", kSupraventricular, 5, 1, 1, 0, 2},
        SequenceCase{"N V V V V", kVentricular, 4, 0, 0, 0, 0},    // still open at the end
        SequenceCase{"V V X V N", kVentricular, 3, 0, 1, 0, 1}));  // a deleted beat is not seen

TEST(AbnormalBeatAnalysis, PairEventRunsToTheClosingBeat) {
    BeatSequence seq;
    seq.add("N@9 V@10 V@10.6 N@11.5");
    TAbnormalBeatAnalysis analysis(kVentricular);
    runAnalysis(analysis, seq, 1);
    const auto& events = resultOf<TEventList>(analysis, "PAIR_EVENTS").events;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].start, 10.0);
    EXPECT_DOUBLE_EQ(events[0].duration, 1.5);
    EXPECT_EQ(events[0].value, 2.0);
    EXPECT_THAT(valuesOf(resultOf<TCountGroupTrend>(analysis, "PAIR_COUNT_PER_HOUR")),
                ElementsAre(1.0));
}

TEST(AbnormalBeatAnalysis, UnclassifiedBeatClosesASequence) {
    BeatSequence seq;
    seq.add("V V N");
    setBeatClassId(seq, 2, 0);
    TAbnormalBeatAnalysis analysis(kVentricular);
    runAnalysis(analysis, seq, 1);
    EXPECT_EQ(valueOf(analysis, "PAIR_COUNT"), 1.0);
}

TEST(AbnormalBeatAnalysis, MaxRunKeepsTheFirstOfEqualRuns) {
    BeatSequence seq;
    seq.add("V@1 V V V V V N@10 V@20 V V V V V N@30");
    TAbnormalBeatAnalysis analysis(kVentricular);
    runAnalysis(analysis, seq, 1);
    const TEvento& maxRun = resultOf<TEvento>(analysis, "MAX_RUN");
    EXPECT_EQ(maxRun.start, 1.0);
    EXPECT_DOUBLE_EQ(maxRun.duration, 9.0);
    EXPECT_EQ(maxRun.value, 6.0);
    const auto& runs = resultOf<TEventList>(analysis, "RUN_EVENTS").events;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].value, 6.0);
}

TEST(AbnormalBeatAnalysis, SequenceIsCountedInTheHourAndMinuteOfItsStart) {
    BeatSequence seq;
    seq.add("V@3599 V@3600.5 V@3601 N@3602");
    TAbnormalBeatAnalysis analysis(kVentricular);
    runAnalysis(analysis, seq, 2);
    EXPECT_THAT(valuesOf(resultOf<TCountGroupTrend>(analysis, "TRIPLET_COUNT_PER_HOUR")),
                ElementsAre(1.0, 0.0));
    EXPECT_THAT(valuesOf(resultOf<TCountGroupTrend>(analysis, "TOTAL_COUNT_PER_HOUR")),
                ElementsAre(1.0, 2.0));
    EXPECT_EQ(resultOf<TCountGroupTrend>(analysis, "EVENTS_PER_MINUTE").getValue(59), 1.0);
}

}  // namespace
