// The study's dates in the report: the recording start with its time, the
// study date alone, "???" for a text that is no valid date.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/ReportDateText.h"
#include "support/ReportVariablesStudy.h"

using report_variables_test::commaSettings;
using report_variables_test::ReportVariablesStudy;

namespace {

struct DateCase {
    const char* text;
    const char* recording;
    const char* study;
};

TEST(ReportVariablesDates, PrintTheDateTextsOrThreeQuestionMarks) {
    // Seconds are dropped, not rounded: 10:30:59 prints as 10:30. The study date accepts
    // out-of-range time digits such as hour 25, but the text must still be exactly 14 digits, so a
    // final "x" spoils both dates.
    const std::vector<DateCase> cases = {
        {"20150314093005", "14/03/2015 09:30", "14/03/2015"},
        {"20160314103059", "14/03/2016 10:30", "14/03/2016"},
        {"20000229120000", "29/02/2000 12:00", "29/02/2000"},
        {"99991231235959", "31/12/9999 23:59", "31/12/9999"},
        // The study date ignores its time digits.
        {"20160314250000", "???", "14/03/2016"},
        {"20160314240000", "???", "14/03/2016"},
        {"20160314236000", "???", "14/03/2016"},
        {"20160314235960", "???", "14/03/2016"},
        {"00000000000000", "???", "???"},
        {"19000229120000", "???", "???"},
        {"20160230103059", "???", "???"},
        {"20161301000000", "???", "???"},
        {"20160400000000", "???", "???"},
        {"", "???", "???"},
        {"2015031409300", "???", "???"},
        {"201503140930050", "???", "???"},
        {"2015031409300x", "???", "???"},
        {" 20150314093005", "???", "???"},
        {"2015-03-140930", "???", "???"},
    };
    ReportVariablesStudy s;
    for (const DateCase& c : cases) {
        s.study.recordingDateTime = c.text;
        s.study.studyDateTime = c.text;
        EXPECT_EQ(s.text("recordingDateTime"), c.recording) << '"' << c.text << '"';
        EXPECT_EQ(s.text("studyDateTime"), c.study) << '"' << c.text << '"';
    }
}

TEST(ReportVariablesDates, FollowTheUsersSeparatorsAndShortDate) {
    ReportVariablesStudy s;
    s.study.recordingDateTime = "20160314103059";
    s.study.studyDateTime = "20160314103059";
    s.context.formatSettings = commaSettings();
    EXPECT_EQ(s.text("recordingDateTime"), "14-03-2016 10.30");
    EXPECT_EQ(s.text("studyDateTime"), "14-03-2016");
    // The short date pattern moves only the study date. Its "/" stands for the user's date
    // separator, so the result has "-"; the recording start keeps day, month, year.
    s.context.formatSettings.shortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ(s.text("studyDateTime"), "2016-03-14");
    EXPECT_EQ(s.text("recordingDateTime"), "14-03-2016 10.30");
}

TEST(ReportVariablesDates, AreAnsweredForTheirExactNamesAfterAStoredValue) {
    ReportVariablesStudy s;
    EXPECT_EQ(s.text("RecordingDateTime"), "<untouched>");
    EXPECT_EQ(s.text("studydatetime"), "<untouched>");
    // The stored value wins, and its text is printed as it is without being read as a date.
    s.reportData.setUserData("recordingDateTime", "marzo de 2015");
    EXPECT_EQ(s.text("recordingDateTime"), "marzo de 2015");
}

TEST(ReportVariablesDates, DecodeTheTextIntoADateTime) {
    const auto value = reportDateText::dateTime("20150314093005");
    // Stops the test here on an empty result, before the value is dereferenced.
    ASSERT_TRUE(value.has_value());
    // The whole part counts days and the fraction is the time of day: 34205 of 86400 seconds,
    // about 0.396. The tolerance of 1e-9 days is under a tenth of a millisecond.
    EXPECT_NEAR(*value, 42077.0 + (9 * 3600 + 30 * 60 + 5) / 86400.0, 1e-9);
    EXPECT_DOUBLE_EQ(*reportDateText::date("20150314093005"), 42077.0);
}

}  // namespace
