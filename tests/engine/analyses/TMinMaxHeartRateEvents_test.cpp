#include "engine/analyses/TMinMaxHeartRateEvents.h"

#include <gtest/gtest.h>

#include "engine/analyses/THeartRateAnalysis.h"
#include "model/TEvento.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "support/AnalysisRun.h"
#include "tests/support/MemoryEventList.h"

namespace {

// A study whose heart rate analysis ran over beats with their lowest rate in
// the second thirty seconds and their highest in the fourth.
struct RatedStudy {
    RatedStudy() {
        for (const auto& [time, rate] : {std::pair{1.0, 80.0}, {31.0, 60.0}, {91.0, 100.0}}) {
            seq.add("N@" + std::to_string(time));
            setBeatValue(seq, seq.beats().getCount() - 1, TBeat::HEART_RATE, rate);
        }
        runAnalysis(heartRate, seq, 1);
        study.events = &events;
        events.add(5.0, 2.0, "Evento del paciente", false);
    }
    BeatSequence seq;
    THeartRateAnalysis heartRate;
    MemoryEventList events;
    THolterStudy study;
};

TEST(MinMaxHeartRateEvents, TwoReportedTenSecondEventsAtTheExtremesAndOneSave) {
    RatedStudy s;
    s.study.addAnalysis("HEART_RATE", &s.heartRate);
    TMinMaxHeartRateEvents::add(s.study);

    const double minStart = resultOf<TEvento>(s.heartRate, "MIN_BPM").start;
    const double maxStart = resultOf<TEvento>(s.heartRate, "MAX_BPM").start;
    EXPECT_EQ(minStart, 30.0);
    EXPECT_EQ(maxStart, 90.0);
    ASSERT_EQ(s.events.getCount(), 3);
    const struct {
        const char* text;
        double start;
    } expected[] = {{"FC Mínima", minStart}, {"FC Máxima", maxStart}};
    for (int i = 0; i < 2; ++i) {
        const THolterEvent& event = *s.events.getEvent(1 + i);
        EXPECT_EQ(event.text, expected[i].text);
        EXPECT_EQ(event.start, expected[i].start);
        EXPECT_EQ(event.duration, 10.0);
        EXPECT_TRUE(event.inReport);
    }
    EXPECT_EQ(s.events.getEvent(0)->text, "Evento del paciente");
    EXPECT_EQ(s.events.saves, 1);
}

TEST(MinMaxHeartRateEvents, WithoutTheHeartRateAnalysisNothingIsAdded) {
    RatedStudy s;
    EXPECT_THROW(TMinMaxHeartRateEvents::add(s.study), EFormError);
    EXPECT_EQ(s.events.getCount(), 1);
    EXPECT_EQ(s.events.saves, 0);
}

}  // namespace
