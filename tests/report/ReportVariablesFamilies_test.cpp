// The families of report variables that read the analyses' results, one
// table per family over a study whose results the tests set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/TEvento.h"
#include "model/TMaxGroupTrend.h"
#include "model/TValue.h"
#include "report/ReportVariableTables.h"
#include "support/ReportVariablesStudy.h"

using report_variables_test::expectTexts;
using report_variables_test::ReportVariablesStudy;

namespace {

// Sets analysis results by hand and checks the text each report variable prints for them. The
// helpers write single values, events, hourly groups and channel results into a study; a test may
// then add edited values or stored texts, and expectTexts compares a table of hour, variable name
// and expected text. "<untouched>" means that the name was not answered. The last test walks the
// variable tables themselves, so that a row cannot be added or lost unnoticed.
void setEvent(ReportVariablesStudy& s, const char* analysis, const char* name, double start,
              double value) {
    TEvento& event = s.result<TEvento>(analysis, name);
    event.start = start;
    event.value = value;
}

template <class Element>
Element& channel(ReportVariablesStudy& s, const char* analysis, const char* name, int n) {
    // Indexes the channels directly without a range check, so n must be a channel that exists.
    // Element has to be the type that this result keeps per channel.
    return *s.result<TChannelResult<Element>>(analysis, name).channels[static_cast<std::size_t>(n)];
}

// Covers rounding to whole beats, times of day, and the order in which stored, edited and computed
// values apply.
TEST(ReportVariablesHeartRate, AnswersTheTenNames) {
    ReportVariablesStudy s;
    // Halves round up here: 72.5 prints as 73 and 152.5 as 153, where rounding to the even
    // neighbour would give 72 and 152.
    s.result<TValue>("HEART_RATE", "AVG_BPM").value = 72.5;
    // The timestamp is the recording's start plus this offset: 3725 s is 1:02:05, which turns a
    // start of 09:30:05 into 10:32:10.
    setEvent(s, "HEART_RATE", "MIN_BPM", 3725.0, 48.6);
    // 25 hours after the start falls on the next day; the text shows just the time, 10:30:05.
    setEvent(s, "HEART_RATE", "MAX_BPM", 25 * 3600.0, 152.5);
    s.result<TValue>("HEART_RATE", "TOTAL_BEAT_COUNT").value = 101234;
    s.setGroup("HEART_RATE", "BEAT_COUNT_PER_HOUR", 0, 4523);
    s.setGroup("HEART_RATE", "BEAT_COUNT_PER_HOUR", 2, 4400);
    // The edit wins over the computed 4400 of the same hour, so hour 2 prints 4600.
    s.editedResults.setGroupValue("HEART_RATE/BEAT_COUNT_PER_HOUR", 2, 4600);
    s.setGroup("HEART_RATE", "MIN_BPM_PER_HOUR", 0, 55.5);
    s.setGroup("HEART_RATE", "AVG_BPM_PER_HOUR", 0, 70.49);
    s.setGroup("HEART_RATE", "MAX_BPM_PER_HOUR", 0, 120);
    s.setGroup("HEART_RATE", "MAX_BPM_PER_HOUR", 1, 130);
    // An edit to zero is still an edit: it hides the computed 130, and the zero prints as "-".
    s.editedResults.setGroupValue("HEART_RATE/MAX_BPM_PER_HOUR", 1, 0.0);
    // An edit keyed by the variable's name, not the result's, is no edit.
    s.editedResults.setGroupValue("HEART_RATE/avgBPMPerHour", 0, 99);
    // Hour 1 has no beat count and hour 24 lies past the series; both print "-". Names must match
    // exactly, so a trailing space or a different capital leaves the variable unanswered.
    expectTexts(s, {
                       {0, "HEART_RATE/avgBPMvalue", "73"},
                       {0, "HEART_RATE/minBPMvalue", "49"},
                       {0, "HEART_RATE/minBPMtimestamp", "10:32:10"},
                       {0, "HEART_RATE/maxBPMvalue", "153"},
                       {0, "HEART_RATE/maxBPMtimestamp", "10:30:05"},
                       {0, "HEART_RATE/totalBeatCount", "101234"},
                       {0, "HEART_RATE/beatCountPerHour", "4523"},
                       {1, "HEART_RATE/beatCountPerHour", "-"},
                       {2, "HEART_RATE/beatCountPerHour", "4600"},
                       {24, "HEART_RATE/beatCountPerHour", "-"},
                       {0, "HEART_RATE/minBPMPerHour", "56"},
                       {24, "HEART_RATE/minBPMPerHour", "-"},
                       {0, "HEART_RATE/avgBPMPerHour", "70"},
                       {0, "HEART_RATE/maxBPMPerHour", "120"},
                       {1, "HEART_RATE/maxBPMPerHour", "-"},
                       {0, "HEART_RATE/avgBPMvalue ", "<untouched>"},
                       {0, "HEART_RATE/AvgBPMvalue", "<untouched>"},
                       {0, "HEART_RATE/", "<untouched>"},
                   });
    // A stored text is found by the variable's name alone, so it replaces the value in hour 0 and
    // in hour 5 alike.
    s.reportData.setUserData("HEART_RATE/minBPMPerHour", "n/d");
    expectTexts(s,
                {{0, "HEART_RATE/minBPMPerHour", "n/d"}, {5, "HEART_RATE/minBPMPerHour", "n/d"}});
}

// The number in parentheses picks the channel, and the hour comes from the row being printed. Each
// value is set on one channel and hour, so mixing up the two indexes would show.
TEST(ReportVariablesST, ReadsTheChannelOfTheSuffix) {
    ReportVariablesStudy s;
    channel<TValue>(s, "ST", "STLEVEL_AVG", 1).value = -0.84;
    // Rounds to zero at one decimal and must print as "0.0", without a minus sign.
    channel<TValue>(s, "ST", "STLEVEL_AVG", 2).value = -0.04;
    channel<TValue>(s, "ST", "STLEVEL_AVG", 3).value = 1.25;
    channel<TAvgGroupTrend>(s, "ST", "STLEVEL_PER_HOUR", 0).setValue(0, -1.26);
    // The arguments are channel 0, then hour 1. Hour 1 has no computed level on this channel, so
    // the edit alone supplies the "2.0".
    s.editedResults.setChannelGroupValue("ST/STLEVEL_PER_HOUR", 0, 1, 2.0);
    channel<TCountGroupTrend>(s, "ST", "EVENT_COUNT_PER_HOUR", 2).setValue(0, 3);
    s.editedResults.setChannelGroupValue("ST/EVENT_COUNT_PER_HOUR", 2, 1, 5);
    // Channel 1, hour 2: the table also reads channel 2 at hour 2 and expects "-", which proves
    // that the edit stays on its own channel.
    s.editedResults.setChannelGroupValue("ST/EVENT_COUNT_PER_HOUR", 1, 2, 7);
    channel<TMaxGroupTrend>(s, "ST", "MAX_ELEVATION_PER_HOUR", 1).setValue(0, 1.44);
    channel<TMaxGroupTrend>(s, "ST", "MAX_DEPRESSION_PER_HOUR", 0).setValue(0, 0.96);
    // A missing level prints "0.0", because zero is a real ST level, even for hour 30. Counts,
    // elevations and depressions print "-" instead. The suffix is read as a number, so "(01)" is
    // channel 1.
    expectTexts(s, {
                       {0, "ST/STLEVEL_AVG(0)", "0.0"},
                       {0, "ST/STLEVEL_AVG(1)", "-0.8"},
                       {0, "ST/STLEVEL_AVG(2)", "0.0"},
                       {0, "ST/STLEVEL_AVG(3)", "1.3"},
                       {0, "ST/STLEVEL_AVG(01)", "-0.8"},
                       {0, "ST/STLEVEL_PER_HOUR(0)", "-1.3"},
                       {1, "ST/STLEVEL_PER_HOUR(0)", "2.0"},
                       {1, "ST/STLEVEL_PER_HOUR(1)", "0.0"},
                       {30, "ST/STLEVEL_PER_HOUR(0)", "0.0"},
                       {0, "ST/EVENT_COUNT_PER_HOUR(2)", "3"},
                       {0, "ST/EVENT_COUNT_PER_HOUR(0)", "-"},
                       {1, "ST/EVENT_COUNT_PER_HOUR(2)", "5"},
                       {2, "ST/EVENT_COUNT_PER_HOUR(2)", "-"},
                       {2, "ST/EVENT_COUNT_PER_HOUR(1)", "7"},
                       {0, "ST/MAX_ELEVATION_PER_HOUR(1)", "1.4"},
                       {0, "ST/MAX_DEPRESSION_PER_HOUR(0)", "1.0"},
                       {30, "ST/MAX_DEPRESSION_PER_HOUR(0)", "-"},
                       // Only "(0)" to "(3)" name a channel; anything else is left alone.
                       {0, "ST/STLEVEL_AVG(4)", "<untouched>"},
                       {0, "ST/STLEVEL_AVG(-1)", "<untouched>"},
                       {0, "ST/STLEVEL_AVG( 1)", "<untouched>"},
                       {0, "ST/STLEVEL_AVG(+1)", "<untouched>"},
                       {0, "ST/STLEVEL_AVG(1", "<untouched>"},
                       {0, "ST/STLEVEL_AVG(1))", "<untouched>"},
                       {0, "ST/STLEVEL_AVG()", "<untouched>"},
                       {0, "ST/STLEVEL_AVG", "<untouched>"},
                       {0, "ST/STLEVEL_PER_HOUR(7)", "<untouched>"},
                       {0, "ST/STLEVEL(0)", "<untouched>"},
                   });
}

TEST(ReportVariablesQT, PrintsTheMeanIntervalInMilliseconds) {
    ReportVariablesStudy s;
    // The result is in seconds and the text in whole milliseconds: 0.3874 becomes 387.4 and prints
    // as 387, while 0.4126 prints as 413.
    channel<TValue>(s, "QT", "QTINTERVAL_AVG", 0).value = 0.3874;
    channel<TValue>(s, "QT", "QTINTERVAL_AVG", 1).value = 0.4126;
    expectTexts(s, {
                       {0, "QT/QTINTERVAL_AVG(0)", "387"},
                       {0, "QT/QTINTERVAL_AVG(1)", "413"},
                       {0, "QT/QTINTERVAL_AVG(2)", "0"},
                       {0, "QT/QTINTERVAL_AVG(5)", "<untouched>"},
                       {0, "QT/QTC_AVG(0)", "<untouched>"},
                   });
}

// Both families share most names, but the bigeminy and trigeminy ones exist under "PVC/" alone.
TEST(ReportVariablesEctopy, AnswersTheVentricularAndSupraventricularNames) {
    ReportVariablesStudy s;
    s.result<TValue>("PVC", "TOTAL_COUNT").value = 1234;
    s.result<TValue>("PVC", "PAIR_COUNT").value = 12;
    s.result<TValue>("PVC", "TRIPLET_COUNT").value = 3;
    s.result<TValue>("PVC", "RUN_COUNT").value = 2;
    // The fraction of the second is cut off: 09:30:05 plus 3725.6 s is 10:32:10.6 and prints as
    // 10:32:10. The event's value, 7, is what MaxRunValue prints.
    setEvent(s, "PVC", "MAX_RUN", 3725.6, 7);
    // Bigeminy and trigeminy come from analyses of their own, although their variables are named
    // under "PVC/".
    s.result<TValue>("BIGEMINY", "BIGEMINY_COUNT").value = 4;
    s.result<TValue>("TRIGEMINY", "TRIGEMINY_COUNT").value = 1;
    s.setGroup("PVC", "TOTAL_COUNT_PER_HOUR", 0, 12);
    // An edited count keeps its decimals: 2.5 prints as "2.5", not as a rounded whole number.
    s.editedResults.setGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 2, 2.5);
    s.setGroup("PVC", "PAIR_COUNT_PER_HOUR", 0, 2);
    s.setGroup("PVC", "TRIPLET_COUNT_PER_HOUR", 0, 1);
    s.setGroup("PVC", "RUN_COUNT_PER_HOUR", 3, 1);
    s.setGroup("BIGEMINY", "BIGEMINY_COUNT_PER_HOUR", 0, 6);
    s.setGroup("TRIGEMINY", "TRIGEMINY_COUNT_PER_HOUR", 1, 2);
    // An edit is enough without a computed value: hour 0 of the supraventricular pairs prints "1"
    // while the other hourly counts print "-".
    s.editedResults.setGroupValue("PSVC/PAIR_COUNT_PER_HOUR", 0, 1);
    // With no longest run, its length prints "0" but its time prints "---", since a zero offset
    // would look like a real moment at the recording's start.
    expectTexts(s, {
                       {0, "PVC/TotalCount", "1234"},
                       {0, "PVC/PairCount", "12"},
                       {0, "PVC/TripletCount", "3"},
                       {0, "PVC/RunCount", "2"},
                       {0, "PVC/MaxRunValue", "7"},
                       {0, "PVC/MaxRunTimestamp", "10:32:10"},
                       {0, "PVC/BigeminyCount", "4"},
                       {0, "PVC/TrigeminyCount", "1"},
                       {0, "PVC/CountPerHour", "12"},
                       {1, "PVC/CountPerHour", "-"},
                       {2, "PVC/CountPerHour", "2.5"},
                       {30, "PVC/CountPerHour", "-"},
                       {0, "PVC/PairCountPerHour", "2"},
                       {0, "PVC/TripletCountPerHour", "1"},
                       {3, "PVC/RunCountPerHour", "1"},
                       {0, "PVC/BigeminyCountPerHour", "6"},
                       {1, "PVC/TrigeminyCountPerHour", "2"},
                       {0, "PVC/TrigeminyCountPerHour", "-"},
                       // A recording without supraventricular beats.
                       {0, "PSVC/TotalCount", "0"},
                       {0, "PSVC/PairCount", "0"},
                       {0, "PSVC/TripletCount", "0"},
                       {0, "PSVC/RunCount", "0"},
                       {0, "PSVC/MaxRunValue", "0"},
                       {0, "PSVC/MaxRunTimestamp", "---"},
                       {0, "PSVC/CountPerHour", "-"},
                       {0, "PSVC/PairCountPerHour", "1"},
                       {0, "PSVC/TripletCountPerHour", "-"},
                       {0, "PSVC/RunCountPerHour", "-"},
                       // No bigeminy or trigeminy names under "PSVC/"; exact names only.
                       {0, "PSVC/BigeminyCount", "<untouched>"},
                       {0, "PSVC/TrigeminyCountPerHour", "<untouched>"},
                       {0, "PVC/Total", "<untouched>"},
                       {0, "PVC/totalCount", "<untouched>"},
                       {0, "pvc/TotalCount", "<untouched>"},
                   });
}

TEST(ReportVariablesArrhythmia, AnswersTheBradycardiaAndPauseNames) {
    ReportVariablesStudy s;
    auto& brady = s.result<TEventList>("ARRHYTHMIA", "BRADY_EVENTS").events;
    brady.assign(4, TEvento(0, ""));
    // Leaves three of the four events while the stored count below stays at 4. The expected "3"
    // shows that BRADY_COUNT is taken from the event list and not from the stored number.
    brady.erase(brady.begin() + 1);
    s.result<TValue>("ARRHYTHMIA", "BRADY_COUNT").value = 4;
    s.setGroup("ARRHYTHMIA", "BRADY_COUNT_PER_HOUR", 0, 2);
    s.setGroup("ARRHYTHMIA", "BRADY_COUNT_PER_HOUR", 1, 1);
    // The zero edit hides the computed 1, so hour 1 prints "-".
    s.editedResults.setGroupValue("ARRHYTHMIA/BRADY_COUNT_PER_HOUR", 1, 0.0);
    s.editedResults.setGroupValue("ARRHYTHMIA/BRADY_COUNT_PER_HOUR", 2, 2.5);
    s.setGroup("ARRHYTHMIA", "BRADY_BEAT_COUNT_PER_HOUR", 0, 17);
    s.result<TValue>("PAUSE", "PAUSE_COUNT").value = 3;
    auto& pauses = s.result<TEventList>("PAUSE", "PAUSE_EVENTS").events;
    // The longest pause stands in the middle, so taking the first or the last event would not give
    // 3.6.
    for (double rr : {2.4, 3.6, 2.8}) {
        pauses.emplace_back(0, "");
        pauses.back().value = rr;
    }
    s.setGroup("PAUSE", "PAUSE_COUNT_PER_HOUR", 0, 3);
    // The bradycardia limit is answered as a number, which the test shows as "<number 50>"; the
    // pause interval is answered as text with one decimal.
    expectTexts(s, {
                       {0, "ARRHYTHMIA/bradyBPMLimit", "<number 50>"},
                       {0, "ARRHYTHMIA/BRADY_COUNT", "3"},
                       {0, "ARRHYTHMIA/BRADY_COUNT_PER_HOUR", "2"},
                       {1, "ARRHYTHMIA/BRADY_COUNT_PER_HOUR", "-"},
                       {2, "ARRHYTHMIA/BRADY_COUNT_PER_HOUR", "2.5"},
                       {20, "ARRHYTHMIA/BRADY_COUNT_PER_HOUR", "-"},
                       {0, "ARRHYTHMIA/BRADY_BEAT_COUNT_PER_HOUR", "17"},
                       {1, "ARRHYTHMIA/BRADY_BEAT_COUNT_PER_HOUR", "-"},
                       {0, "PAUSE/pauseInterval", "2.0"},
                       {0, "PAUSE/PAUSE_COUNT", "3"},
                       {0, "PAUSE/PAUSE_COUNT_PER_HOUR", "3"},
                       {20, "PAUSE/PAUSE_COUNT_PER_HOUR", "-"},
                       {0, "PAUSE/PAUSE_MAX", "3.6"},
                       {0, "ARRHYTHMIA/TACHY_COUNT", "<untouched>"},
                       {0, "ARRHYTHMIA/bradybpmlimit", "<untouched>"},
                       {0, "PAUSE/pauseinterval", "<untouched>"},
                   });
}

TEST(ReportVariablesArrhythmia, PrintsZerosForARecordingWithoutEpisodes) {
    ReportVariablesStudy s;
    // The list starts empty and the reference is kept, so the test can add pauses after the first
    // check.
    auto& pauses = s.result<TEventList>("PAUSE", "PAUSE_EVENTS").events;
    // Totals print a zero, and the longest pause prints "0.0", while the same absence in an hourly
    // column prints "-".
    expectTexts(s, {
                       {0, "ARRHYTHMIA/BRADY_COUNT", "0"},
                       {0, "PAUSE/PAUSE_COUNT", "0"},
                       {0, "PAUSE/PAUSE_MAX", "0.0"},
                       {0, "ARRHYTHMIA/BRADY_COUNT_PER_HOUR", "-"},
                       {0, "ARRHYTHMIA/BRADY_BEAT_COUNT_PER_HOUR", "-"},
                       {0, "PAUSE/PAUSE_COUNT_PER_HOUR", "-"},
                   });
    // The longest pause is a running maximum from zero.
    pauses.emplace_back(0, "");
    pauses.back().value = -1.0;
    pauses.emplace_back(0, "");
    pauses.back().value = 2.76;
    // The list is read again on each request, so the added pause shows at once: 2.76 prints as
    // 2.8.
    expectTexts(s, {{0, "PAUSE/PAUSE_MAX", "2.8"}});
}

// Unlike the other families, the hourly HRV variables ignore edited values; stored texts still
// win. The study is built with 20, the length of the hourly series below.
TEST(ReportVariablesHRV, ReadsPeriodValuesAndHourlySeriesWithoutEdits) {
    ReportVariablesStudy s(20);
    s.result<TValue>("HRV", "SDNN").value = 142.7;
    s.result<TValue>("HRV", "LF_HF_RATIO").value = 1.126;
    s.result<TValue>("HRV", "RMSSD_ASLEEP").value = 31.5;
    s.result<TValue>("HRV", "TOTAL_POWER_AWAKE").value = 2345.5;
    s.result<TCountGroupTrend>("HRV", "NN_COUNT_PER_HOUR").setValue(0, 1);
    s.result<TCountGroupTrend>("HRV", "NN_COUNT_PER_HOUR").setValue(1, 4100);
    // Must have no effect: hour 0 still prints the computed 1. The edit of AVGNN_PER_HOUR below is
    // ignored in the same way, and its computed zero prints "-".
    s.editedResults.setGroupValue("HRV/NN_COUNT_PER_HOUR", 0, 99);
    s.editedResults.setGroupValue("HRV/AVGNN_PER_HOUR", 0, 99);
    std::vector<double> avgNN(20, 800.0);
    avgNN[0] = 0.0;
    // A half rounds up, so 812.5 prints as 813.
    avgNN[1] = 812.5;
    s.setHrvSeries("AVGNN_PER_HOUR", avgNN);
    std::vector<double> pnn50(20, 0.0);
    // The dash depends on the value before rounding: 0.3 prints as "0", while an exact 0.0 in hour
    // 1 prints "-".
    pnn50[2] = 0.3;
    s.setHrvSeries("PNN50_PER_HOUR", pnn50);
    // The same rule at two decimals: 0.004 is not zero, so it prints "0.00" and not "-".
    std::vector<double> ratio(20, 0.004);
    ratio[1] = 1.126;
    s.setHrvSeries("LF_HF_RATIO_PER_HOUR", ratio);
    s.reportData.setUserData("HRV/RMSSD", "40 (manual)");
    // Hour 19 is the last of the series. Hours 20, 47 and -1 fall outside it and print "-", as
    // does SDNN_PER_HOUR, for which no series was set. Period values that were not set print a
    // zero with their own number of decimals.
    expectTexts(s, {
                       {0, "HRV/SDNN", "143"},
                       {0, "HRV/SDNN_IDX", "0"},
                       {0, "HRV/RMSSD", "40 (manual)"},
                       {0, "HRV/RMSSD_ASLEEP", "32"},
                       {0, "HRV/LF_HF_RATIO", "1.13"},
                       {0, "HRV/LF_HF_RATIO_AWAKE", "0.00"},
                       {0, "HRV/TOTAL_POWER_AWAKE", "2346"},
                       {0, "HRV/NN_COUNT_PER_HOUR", "1"},
                       {1, "HRV/NN_COUNT_PER_HOUR", "4100"},
                       {20, "HRV/NN_COUNT_PER_HOUR", "-"},
                       {0, "HRV/AVGNN_PER_HOUR", "-"},
                       {1, "HRV/AVGNN_PER_HOUR", "813"},
                       {19, "HRV/AVGNN_PER_HOUR", "800"},
                       {20, "HRV/AVGNN_PER_HOUR", "-"},
                       {47, "HRV/AVGNN_PER_HOUR", "-"},
                       {-1, "HRV/AVGNN_PER_HOUR", "-"},
                       {1, "HRV/PNN50_PER_HOUR", "-"},
                       {2, "HRV/PNN50_PER_HOUR", "0"},
                       {0, "HRV/LF_HF_RATIO_PER_HOUR", "0.00"},
                       {1, "HRV/LF_HF_RATIO_PER_HOUR", "1.13"},
                       {0, "HRV/SDNN_PER_HOUR", "-"},
                       {0, "HRV/AVGNN", "<untouched>"},
                       {0, "HRV/sdnn", "<untouched>"},
                       {0, "HRV/hour", "<untouched>"},
                   });
}

// The name a row answers: per-channel rows with channel 0.
std::string variableName(const ReportVariableRow& row) {
    // A per-channel name without its suffix is not answered, so the bare row name would fail the
    // test below.
    return std::string(row.name) + (row.perChannel() ? "(0)" : "");
}

TEST(ReportVariablesTables, EveryRowIsAnsweredAndLeftAloneWithoutItsAnalysis) {
    ReportVariablesStudy s;
    std::size_t rows = 0;
    for (const ReportVariableFamily& family : reportVariableFamilies()) {
        for (const ReportVariableRow& row : family.rows) {
            ++rows;
            const std::string name = variableName(row);
            EXPECT_TRUE(name.starts_with(family.prefix)) << name;
            // No result has been given a value here; a row must still answer with some text, such
            // as a zero or a dash.
            EXPECT_NE(s.text(name), "<untouched>") << name;
        }
    }
    // One term for each family: heart rate, ST, QT, ventricular, supraventricular, arrhythmia,
    // pause and HRV, 98 rows in all. Adding or removing a row means changing its term here.
    EXPECT_EQ(rows, 10u + 5u + 1u + 14u + 10u + 4u + 4u + 50u);
    // With the analyses gone, each row must leave its variable alone instead of printing a zero.
    // This includes the bradycardia limit and the pause interval, which are settings and not
    // counts.
    s.study.analyses.clear();
    for (const ReportVariableFamily& family : reportVariableFamilies())
        for (const ReportVariableRow& row : family.rows)
            EXPECT_EQ(s.text(variableName(row)), "<untouched>") << row.name;
    EXPECT_EQ(s.text("hour"), "<untouched>");
}

}  // namespace
