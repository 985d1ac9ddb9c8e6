// The report variables over the engine's own analyses, run on in-memory beats.
#include <gtest/gtest.h>

#include "model/TGroupTrend.h"
#include "support/ReportVariablesStudy.h"
#include "tests/support/BeatSequence.h"

using report_variables_test::expectTexts;
using report_variables_test::ReportVariablesStudy;

namespace {

// Runs the analyses over sixteen in-memory beats and checks the report texts and hourly lookups
// that come out. The constructor fills the beat sequence, hands the study pointers to its beats
// and classes, and only then analyzes, so each test starts from finished results. One test reads
// the printed texts; the other adds edited values on top and follows them through the lookup into
// the text.
struct ReportVariablesAnalysisRun : testing::Test {
    ReportVariablesAnalysisRun() {
        // Two ventricular beats in a pair, one supraventricular beat, one
        // pause of 2.5 s; all in the first hour.
        beats.add("N N N N V:0.5 V:0.5 N:1.1 N N N:2.5 N N S:0.5 N:1.1 N N");
        s.study.beats = &beats.beats();
        s.study.classification = &beats.classification();
        s.study.analyze(nullptr);
    }
    // Declared before s, so it is destroyed after it: the study in s holds pointers into this
    // sequence.
    BeatSequence beats;
    ReportVariablesStudy s{1};
};

TEST_F(ReportVariablesAnalysisRun, PrintsWhatTheAnalysesCounted) {
    // The two V beats count as one pair and no run, so the run timestamp is "---". Hour 1 has no
    // beats, and its zero counts print as "-".
    expectTexts(s, {
                       {0, "PVC/TotalCount", "2"},
                       {0, "PVC/PairCount", "1"},
                       {0, "PVC/RunCount", "0"},
                       {0, "PVC/MaxRunTimestamp", "---"},
                       {0, "PVC/CountPerHour", "2"},
                       {1, "PVC/CountPerHour", "-"},
                       {0, "PSVC/TotalCount", "1"},
                       {0, "PSVC/PairCount", "0"},
                       {0, "PAUSE/PAUSE_COUNT", "1"},
                       {0, "PAUSE/PAUSE_MAX", "2.5"},
                       {0, "PAUSE/PAUSE_COUNT_PER_HOUR", "1"},
                       {0, "HEART_RATE/totalBeatCount", "16"},
                       {0, "HEART_RATE/beatCountPerHour", "16"},
                       {1, "HEART_RATE/beatCountPerHour", "-"},
                       {1, "HRV/NN_COUNT_PER_HOUR", "-"},
                       {1, "HRV/AVGNN_PER_HOUR", "-"},
                       {0, "hoursCount", "<number 24>"},
                   });
}

// An hour's edited value replaces the computed one in the table only for
// that hour, through the same lookup the report form uses.
TEST_F(ReportVariablesAnalysisRun, TakesTheEditedHourThroughTheHourlyLookup) {
    s.editedResults.setGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 0, 5);
    EXPECT_EQ(s.variables.getHourValue(0, "PVC", "TOTAL_COUNT_PER_HOUR"), 5.0);
    // An hour without an edit keeps its computed value; the lookup gives 0.0 where the text would
    // show "-".
    EXPECT_EQ(s.variables.getHourValue(1, "PVC", "TOTAL_COUNT_PER_HOUR"), 0.0);
    EXPECT_EQ(s.variables.getHourValue(0, "PVC", "NO_SUCH_RESULT"), std::nullopt);
    EXPECT_EQ(s.variables.getHourValue(0, "NO_SUCH_ANALYSIS", "TOTAL_COUNT_PER_HOUR"),
              std::nullopt);
    // TOTAL_COUNT exists but is a single value, not an hourly series, so the hourly lookup has no
    // answer.
    EXPECT_EQ(s.variables.getHourValue(0, "PVC", "TOTAL_COUNT"), std::nullopt);
    expectTexts(s, {{0, "PVC/CountPerHour", "5"}});
    // The setter takes the channel before the hour (channel 1, hour 0), while the lookup takes the
    // hour first and the channel last.
    s.editedResults.setChannelGroupValue("ST/EVENT_COUNT_PER_HOUR", 1, 0, 4);
    EXPECT_EQ(s.variables.getChannelHourValue(0, "ST", "EVENT_COUNT_PER_HOUR", 1), 4.0);
    EXPECT_EQ(s.variables.getChannelHourValue(0, "ST", "EVENT_COUNT_PER_HOUR", 0), 0.0);
    EXPECT_EQ(s.variables.getChannelHourValue(0, "ST", "EVENT_COUNT_PER_HOUR", 4), std::nullopt);
    EXPECT_EQ(s.variables.getChannelHourValue(0, "ST", "STLEVEL_AVG", 0), std::nullopt);
}

}  // namespace
