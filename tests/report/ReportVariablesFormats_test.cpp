// Number, time and date formats of the report variables under the user's
// separators, and their independence from the process locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "model/TChannelResult.h"
#include "model/TEventList.h"
#include "model/TEvento.h"
#include "model/TValue.h"
#include "platform/numbers/DateTime.h"
#include "report/ReportVariableTables.h"
#include "support/ReportVariablesStudy.h"

using report_variables_test::commaSettings;
using report_variables_test::ReportVariablesStudy;

namespace {

// One variable's value and its text under point and comma settings.
struct FormatCase {
    const char* name;
    double value;
    const char* point;
    const char* comma;
};

// Stores a value where the variable of that name reads it: a channel result, a plain result or an
// edited group value. Names not listed count as HRV ones, so a case from another family needs its
// own branch.
void setValue(ReportVariablesStudy& s, const std::string& name, double value) {
    if (name == "ST/STLEVEL_AVG(1)") {
        s.result<TChannelResult<TValue>>("ST", "STLEVEL_AVG").channels[1]->value = value;
    } else if (name == "QT/QTINTERVAL_AVG(0)") {
        s.result<TChannelResult<TValue>>("QT", "QTINTERVAL_AVG").channels[0]->value = value;
    } else if (name == "HEART_RATE/avgBPMvalue") {
        s.result<TValue>("HEART_RATE", "AVG_BPM").value = value;
    } else if (name == "PVC/CountPerHour") {
        s.editedResults.setGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 0, value);
    } else {
        // Dropping the four characters of "HRV/" leaves the result's own name, such as SDNN.
        // substr throws on a name shorter than that.
        s.result<TValue>("HRV", name.substr(4)).value = value;
    }
}

TEST(ReportVariablesFormats, RoundNumbersHalfAwayFromZeroWithTheUsersSeparator) {
    // Ties show the rounding rule: 72.5 gives 73, where half to even would give 72. The tie has to
    // be exact in binary: 1.125 is and gives 1.13, while 2.675 is stored slightly below and gives
    // 2.67. A value that rounds to zero loses its sign, as -0.4 does, 1234567.5 gets no thousands
    // separator, the QT value is scaled by 1000 (0.3874 to 387), and a negative hourly count
    // prints a dash.
    const std::vector<FormatCase> cases = {
        {"HEART_RATE/avgBPMvalue", 72.5, "73", "73"},
        {"HEART_RATE/avgBPMvalue", 71.4, "71", "71"},
        {"HEART_RATE/avgBPMvalue", -0.4, "0", "0"},
        {"HEART_RATE/avgBPMvalue", 1234567.5, "1234568", "1234568"},
        {"ST/STLEVEL_AVG(1)", -0.84, "-0.8", "-0,8"},
        {"ST/STLEVEL_AVG(1)", -0.04, "0.0", "0,0"},
        {"ST/STLEVEL_AVG(1)", -0.05, "-0.1", "-0,1"},
        {"ST/STLEVEL_AVG(1)", 0.25, "0.3", "0,3"},
        {"QT/QTINTERVAL_AVG(0)", 0.3874, "387", "387"},
        {"HRV/LF_HF_RATIO", 1.126, "1.13", "1,13"},
        {"HRV/LF_HF_RATIO", 1.125, "1.13", "1,13"},
        {"HRV/LF_HF_RATIO", 2.675, "2.67", "2,67"},
        {"HRV/LF_HF_RATIO", 0.0, "0.00", "0,00"},
        {"HRV/SDNN", 142.5, "143", "143"},
        {"PVC/CountPerHour", 2.5, "2.5", "2,5"},
        {"PVC/CountPerHour", 1234, "1234", "1234"},
        {"PVC/CountPerHour", 0.125, "0.125", "0,125"},
        {"PVC/CountPerHour", -3, "-", "-"},
    };
    for (const FormatCase& c : cases) {
        ReportVariablesStudy s;
        setValue(s, c.name, c.value);
        EXPECT_EQ(s.text(c.name), c.point) << c.name << " " << c.value;
        // Changed on the same study after its first text, so the second also shows that the
        // settings are read at each call.
        s.context.formatSettings = commaSettings();
        EXPECT_EQ(s.text(c.name), c.comma) << c.name << " " << c.value;
    }
}

TEST(ReportVariablesFormats, PrintsTheLongestPauseWithTheUsersSeparator) {
    ReportVariablesStudy s;
    auto& pauses = s.result<TEventList>("PAUSE", "PAUSE_EVENTS").events;
    // The largest value stands in the middle, so taking the first or the last pause would fail.
    for (double rr : {2.4, 3.6, 2.8}) {
        pauses.emplace_back(0, "");
        pauses.back().value = rr;
    }
    EXPECT_EQ(s.text("PAUSE/PAUSE_MAX"), "3.6");
    s.context.formatSettings = commaSettings();
    EXPECT_EQ(s.text("PAUSE/PAUSE_MAX"), "3,6");
    EXPECT_EQ(s.text("PAUSE/pauseInterval"), "2,0");
}

// Times here fall on 14 March 2015. The result is dereferenced unchecked, so pass only a valid
// hour and minute.
double clock(int hour, int minute) {
    return *platform::encodeDateTime({2015, 3, 14, hour, minute, 0, 0});
}

// A time of day is the recording start plus the seconds, taken to the
// millisecond, printed in whole seconds; the date does not show.
TEST(ReportVariablesFormats, PrintsTimesOfDayAfterTheRecordingStart) {
    struct TimeCase {
        double start;
        double seconds;
        const char* point;
        const char* comma;
    };
    // 3725 s is 1 h 2 min 5 s, so 10:30 becomes 11:32:05. At 3725.6 the fraction is cut, but
    // 3725.9996 is already 3726.000 to the millisecond and shows 06. 23:00 plus 7200 s passes
    // midnight.
    const std::vector<TimeCase> cases = {
        {clock(10, 30), 3725.0, "11:32:05", "11.32.05"},
        {clock(10, 30), 3725.6, "11:32:05", "11.32.05"},
        {clock(10, 30), 3725.9996, "11:32:06", "11.32.06"},
        {clock(23, 0), 7200.0, "01:00:00", "01.00.00"},
        {clock(10, 0), 3725.0, "11:02:05", "11.02.05"},
    };
    for (const TimeCase& c : cases) {
        ReportVariablesStudy s;
        s.context.recordingStart = c.start;
        TEvento& run = s.result<TEvento>("PVC", "MAX_RUN");
        run.start = c.seconds;
        run.value = 7;
        EXPECT_EQ(s.text("PVC/MaxRunTimestamp"), c.point) << c.seconds;
        EXPECT_EQ(s.text("PVC/MaxRunValue"), "7");
        s.context.formatSettings = commaSettings();
        EXPECT_EQ(s.text("PVC/MaxRunTimestamp"), c.comma) << c.seconds;
    }
}

// Row 30 lies 30 hours after 22:15, which is 04:15 on a later day. Row 47, the last of 48, gives
// 21:15.
TEST(ReportVariablesFormats, StartsTheHourRowAtItsGroup) {
    ReportVariablesStudy s(48);
    s.context.recordingStart = clock(22, 15);
    s.context.hourRow = 30;
    EXPECT_EQ(s.text("hour"), "04:15");
    s.context.formatSettings = commaSettings();
    EXPECT_EQ(s.text("hour"), "04.15");
    s.context.hourRow = 47;
    EXPECT_EQ(s.text("hour"), "21.15");
}

// Every variable of every family, the dates and the class summary, as texts.
std::vector<std::string> everyText(ReportVariablesStudy& s) {
    std::vector<std::string> texts;
    for (const ReportVariableFamily& family : reportVariableFamilies())
        for (const ReportVariableRow& row : family.rows)
            for (int hour : {0, 1, 30})
                for (const char* suffix :
                     row.perChannel() ? std::vector{"(0)", "(1)"} : std::vector{""}) {
                    // After the loops this stays at 30, so the "hour" text below belongs to row 30
                    // in each run and two runs stay comparable.
                    s.context.hourRow = hour;
                    texts.push_back(s.text(std::string(row.name) + suffix));
                }
    for (const char* name :
         {"recordingDateTime", "studyDateTime", "hour", "fullDisclosurePageStartTime"})
        texts.push_back(s.text(name));
    return texts;
}

// Mostly fractions, so that a decimal separator shows in the texts; whole numbers would hide a
// change of locale.
void fillResults(ReportVariablesStudy& s) {
    s.result<TValue>("HEART_RATE", "AVG_BPM").value = 72.5;
    s.result<TChannelResult<TValue>>("ST", "STLEVEL_AVG").channels[1]->value = -0.84;
    s.result<TValue>("HRV", "LF_HF_RATIO").value = 1.126;
    s.editedResults.setGroupValue("PVC/TOTAL_COUNT_PER_HOUR", 1, 2.5);
    s.setHrvSeries("LF_HF_RATIO_PER_HOUR", {0.5, 1.25});
    s.context.fullDisclosurePosition = 1234.5;
}

// A process locale with a decimal comma changes nothing: the texts follow
// the settings given, whatever the C and C++ locales say.
TEST(ReportVariablesFormats, IgnoreTheProcessLocale) {
    ReportVariablesStudy s;
    fillResults(s);
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    const std::vector<std::string> underC = everyText(s);
    bool ran = false;
    for (const char* name : {"es_ES.UTF-8", "de_DE.UTF-8"}) {
        // A null result means the system lacks this locale, and the current one stays in force.
        if (!std::setlocale(LC_ALL, name)) continue;
        ran = true;
        // A fatal ASSERT would return here and leave the foreign locale set for the tests that
        // follow.
        EXPECT_EQ(everyText(s), underC) << name;
    }
    std::setlocale(LC_ALL, previous.c_str());
    if (!ran) GTEST_SKIP() << "no es_ES.UTF-8 or de_DE.UTF-8 locale on this system";
}

}  // namespace
