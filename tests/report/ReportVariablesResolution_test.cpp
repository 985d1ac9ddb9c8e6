// Resolution order of the report variables and the names of no analysis.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/TBeat.h"
#include "model/THolterEvent.h"
#include "model/TValue.h"
#include "support/ReportVariablesStudy.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"

using report_variables_test::ReportVariablesStudy;
using report_variables_test::VariableCase;

namespace {

std::map<std::string, std::string> letterhead() {
    return {{"institution/name", "Hospital Central"},
            {"institution/department", "Cardiología"},
            {"institution/data[0]", "Calle Mayor 1"},
            {"institution/data[1]", ""}};
}

struct ReportVariablesResolution : testing::Test {
    // Some names get competing answers: a computed 71.4 against a stored "70 (corregido)", the
    // patient "Ana" against a stored "Ana María". The one that comes out shows the order of
    // lookup.
    ReportVariablesResolution() {
        s.result<TValue>("HEART_RATE", "AVG_BPM").value = 71.4;
        s.reportData.setUserData("REPORT_NAME", "Otro título");
        s.reportData.setUserData("HEART_RATE/avgBPMvalue", "70 (corregido)");
        s.reportData.setUserData("demo/patient/name", "Ana María");
        // An empty stored text still counts as an answer: the expected result is "", not a
        // computed pause.
        s.reportData.setUserData("PAUSE/PAUSE_MAX", "");
        s.study.studyData["patient/name"] = "Ana";
        // Blanks at both ends go, while the space inside the surname stays. A property of blanks
        // only, like the comments below, prints "---" as a missing one does.
        s.study.studyData["patient/surname"] = " \t Pérez García \r\n";
        s.study.studyData["comments"] = "   ";
        s.study.studyData["indication"] = "\x01palpitaciones\x7f";
        // The closure owns its copy of the map, so it stays usable after the constructor returns.
        // An unknown key reads as an empty string.
        s.context.readSetting = [settings = letterhead()](const std::string& key) {
            const auto found = settings.find(key);
            return found == settings.end() ? std::string() : found->second;
        };
    }
    ReportVariablesStudy s;
};

// The number in each case is the hour row: row 0 starts at 09:30, row 1 at 10:30. "<untouched>"
// stands for a value the call did not write, "<number 25>" for an answer that is a number and not
// a text. "HRV/hour" shows that a name inside a known family does not fall back to the plain
// "hour". The letterhead data puts a line break between its two lines, so the empty second one
// leaves "Calle Mayor 1\n".
TEST_F(ReportVariablesResolution, AnswersInTheFixedOrderAndLeavesOtherNamesUntouched) {
    report_variables_test::expectTexts(
        s, {
               // The product title beats a stored value; stored values beat everything else.
               {0, "REPORT_NAME", "Reridavo Zuvoru"},
               {0, "HEART_RATE/avgBPMvalue", "70 (corregido)"},
               {0, "demo/patient/name", "Ana María"},
               {0, "PAUSE/PAUSE_MAX", ""},
               // Names are compared exactly; a matched family settles the call.
               {0, "report_name", "<untouched>"},
               {0, "REPORT_NAME ", "<untouched>"},
               {0, "HRV/hour", "<untouched>"},
               {0, "HEART_RATE/hour", "<untouched>"},
               {0, "institution/logo", "<untouched>"},
               {0, "classification/beatCount", "<untouched>"},
               {0, "PSVC/BigeminyCount", "<untouched>"},
               {0, "PAUSE/pauseinterval", "<untouched>"},
               {0, "HEART_RATE/AVGBPMVALUE", "<untouched>"},
               {0, "heart_rate/avgBPMvalue", "<untouched>"},
               {0, "PAGE#", "<untouched>"},
               {0, "", "<untouched>"},
               // Study and patient properties, trimmed of blanks and control characters.
               {0, "demo/patient/surname", "Pérez García"},
               {0, "demo/comments", "---"},
               {0, "demo/indication", "palpitaciones"},
               {0, "demo/patient/age", "---"},
               {0, "demo/", "---"},
               // The letterhead, read from the settings.
               {0, "institution/name", "Hospital Central"},
               {0, "institution/department", "Cardiología"},
               {0, "institution/data", "Calle Mayor 1\n"},
               // The strip captions.
               {0, "heightScale", "10"},
               {0, "widthScale", "<number 25>"},
               {0, "hour", "09:30"},
               {1, "hour", "10:30"},
           });
}

// Even the stored "Ana María", which needs nothing from the study, is not given.
TEST_F(ReportVariablesResolution, LeavesEveryValueButTheTitleWithoutAStudy) {
    s.context.study = nullptr;
    EXPECT_EQ(s.text("REPORT_NAME"), "Reridavo Zuvoru");
    EXPECT_EQ(s.text("demo/patient/name"), "<untouched>");
    EXPECT_EQ(s.text("widthScale"), "<untouched>");
}

// An unanswered name is signalled only by not writing, so a caller that reuses one value object
// still finds the previous answer in it.
TEST_F(ReportVariablesResolution, KeepsAnAnswerAlreadyThereForAnUnansweredName) {
    ReportVariableValue value = std::string("antes");
    s.variables.getValue("institution/logo", value);
    EXPECT_EQ(std::get<std::string>(value), "antes");
    s.variables.getValue("demo/patient/name", value);
    EXPECT_EQ(std::get<std::string>(value), "Ana María");
}

TEST_F(ReportVariablesResolution, ReadsALetterheadSettingWhole) {
    const std::string longLine(300, 'x');
    s.context.readSetting = [&](const std::string& key) {
        return key == "institution/data[0]" ? std::string() : longLine;
    };
    EXPECT_EQ(s.text("institution/name"), longLine);
    // The line break stays although the first line is empty.
    EXPECT_EQ(s.text("institution/data"), "\n" + longLine);
    // Calling an empty std::function throws, so the lookup has to test for it. The answer is then
    // an empty text, not an untouched value.
    s.context.readSetting = nullptr;
    EXPECT_EQ(s.text("institution/name"), "");
}

TEST_F(ReportVariablesResolution, DescribesTheCurrentEventOnly) {
    s.events.addEvent()->text = "Dolor torácico";
    s.events.addEvent()->text = "Mareo";
    for (const auto& [index, expected] : std::vector<std::pair<int, std::string>>{
             {0, "Dolor torácico"}, {1, "Mareo"}, {2, "<untouched>"}, {-1, "<untouched>"}}) {
        s.context.eventIndex = index;
        EXPECT_EQ(s.text("eventDescription"), expected) << index;
    }
    s.study.events = nullptr;
    // Index 0 was valid above, so the null list alone explains the untouched value.
    s.context.eventIndex = 0;
    EXPECT_EQ(s.text("eventDescription"), "<untouched>");
}

TEST_F(ReportVariablesResolution, NamesTheSignalsChannelsOnly) {
    MemorySignal signal(250, {{0, 1}, {0, 1}, {0, 1}});
    signal.getChannel(0)->setName("V1");
    signal.getChannel(1)->setName("V5");
    signal.getChannel(2)->setName("aVF");
    s.study.signal = &signal;
    // The index has to be plain digits closed by a parenthesis at the very end of the name. Index
    // 3 is one past the last channel, and 99999999999 does not fit a 32-bit int.
    for (const auto& [name, expected] : std::vector<std::pair<std::string, std::string>>{
             {"channelName(0)", "V1"},
             {"channelName(1)", "V5"},
             {"channelName(2)", "aVF"},
             {"channelName(3)", "<untouched>"},
             {"channelName(-1)", "<untouched>"},
             {"channelName( 1)", "<untouched>"},
             {"channelName(1", "<untouched>"},
             {"channelName(1)x", "<untouched>"},
             {"channelName(99999999999)", "<untouched>"},
             {"channelName", "<untouched>"}}) {
        EXPECT_EQ(s.text(name), expected) << name;
    }
    // The signal is a local that is destroyed before the fixture, so this also drops the study's
    // pointer to it in time.
    s.study.signal = nullptr;
    EXPECT_EQ(s.text("channelName(0)"), "<untouched>");
}

// The beats pile up in one list in rising time, and the latest decides. 86400 s is exactly 24
// hours and still gives 24; one second more gives 48. An empty list gives 24.
TEST_F(ReportVariablesResolution, CountsTwoDaysOnlyPastTwentyFourHoursOfBeats) {
    MemoryBeatList beats;
    s.study.beats = &beats;
    EXPECT_EQ(s.text("hoursCount"), "<number 24>");
    for (const auto& [endTime, expected] : std::vector<std::pair<double, std::string>>{
             {3600.0, "<number 24>"}, {86400.0, "<number 24>"}, {86401.0, "<number 48>"}}) {
        TBeat beat;
        beat.time = endTime;
        beats.addBeat(beat);
        EXPECT_EQ(s.text("hoursCount"), expected) << endTime;
    }
}

// The recording starts at 09:30. 4800.5 s is 1 h 20 min and half a second, so the page shows
// 10:50; 15 hours pass midnight, and the date moves on to the 15th.
TEST_F(ReportVariablesResolution, StartsTheFullDisclosurePageAfterTheRecordingStart) {
    s.context.fullDisclosurePosition = 3600.0 + 1200.5;
    EXPECT_EQ(s.text("fullDisclosurePageStartTime"), "14/03/2015 10:50");
    s.context.fullDisclosurePosition = 15.0 * 3600.0;
    EXPECT_EQ(s.text("fullDisclosurePageStartTime"), "15/03/2015 00:30");
}

}  // namespace
