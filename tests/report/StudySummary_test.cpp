/*
 * Checks the figures and text rows of the study summary against a fixture whose results and edited
 * values are set by hand. A figure comes from the user's edited text when there is one, otherwise
 * from the analysis result, and is 0 when neither exists. The later tests check the same values as
 * finished rows, first in Spanish and then through an English catalogue.
 */
#include "report/StudySummary.h"

#include <gtest/gtest.h>

#include "model/TChannelResult.h"
#include "model/TEventList.h"
#include "model/TValue.h"
#include "support/ReportVariablesStudy.h"
#include "tests/support/ScopedCatalogue.h"

namespace {

using report::StudySummary;
using report_variables_test::ReportVariablesStudy;

// Returns a reference into the given sections, which must outlive it. An unmatched title gives a
// shared empty vector, so [0] and back() need a title that is present.
const std::vector<std::string>& rowsOf(const std::vector<StudySummary::Section>& sections,
                                       const std::string& title) {
    for (const auto& section : sections)
        if (section.title == title) return section.rows;
    static const std::vector<std::string> none;
    return none;
}

TEST(StudySummaryValues, EditedValuesWinAndAreReadAsLeadingNumbers) {
    ReportVariablesStudy fixture;
    fixture.result<TValue>("HEART_RATE", "AVG_BPM").value = 72;
    // Nothing is edited yet, so the computed 72 is answered; it stays in place below to show that
    // the edits win over it.
    EXPECT_EQ(StudySummary::getReportValue(fixture.study, "HEART_RATE/avgBPMvalue", "HEART_RATE",
                                           "AVG_BPM", 0),
              72);
    // Reading stops at the first character that cannot continue a number: the comma in "12,5"
    // leaves 12, while an exponent counts. Text without a number, and a plain "0", answer 0 rather
    // than falling back to 72.
    const std::pair<const char*, double> edits[] = {
        {"85 lpm", 85}, {"12,5", 12}, {"1e2", 100}, {"-", 0}, {"0", 0}};
    for (auto [text, expected] : edits) {
        fixture.reportData.setUserData("HEART_RATE/avgBPMvalue", text);
        EXPECT_EQ(StudySummary::getReportValue(fixture.study, "HEART_RATE/avgBPMvalue",
                                               "HEART_RATE", "AVG_BPM", 0),
                  expected)
            << text;
    }
}

TEST(StudySummaryValues, ResultsAreReadByKindAndMissingOnesAnswerZero) {
    ReportVariablesStudy fixture;
    auto& qt = fixture.result<TChannelResult<TValue>>("QT", "QTINTERVAL_AVG");
    qt.channels[2]->value = 0.42;
    // An event list answers with its number of events, here 3, not with a value of its own.
    fixture.result<TEventList>("ARRHYTHMIA", "BRADY_EVENTS").events.resize(3, TEvento(0, ""));
    // No user data exists under "k", so these calls go on to the analysis results.
    EXPECT_DOUBLE_EQ(StudySummary::getReportValue(fixture.study, "k", "QT", "QTINTERVAL_AVG", 2),
                     0.42);
    EXPECT_EQ(StudySummary::getReportValue(fixture.study, "k", "ARRHYTHMIA", "BRADY_EVENTS", 0), 3);
    // An unknown analysis, and below it a channel that was given no value, answer 0 instead of
    // throwing.
    EXPECT_EQ(StudySummary::getReportValue(fixture.study, "k", "NOPE", "AVG_BPM", 0), 0);
    EXPECT_EQ(StudySummary::getReportValue(fixture.study, "k", "QT", "QTINTERVAL_AVG", 7), 0);
}

TEST(StudySummaryValues, SectionsWriteEditedAndComputedFigures) {
    ReportVariablesStudy fixture;
    fixture.reportData.setUserData("HEART_RATE/avgBPMvalue", "85 lpm");
    fixture.reportData.setUserData("QT/QTINTERVAL_AVG(0)", "400");
    fixture.result<TChannelResult<TValue>>("QT", "QTINTERVAL_AVG").channels[1]->value = 0.4;
    const auto sections = StudySummary::sections(fixture.study);
    ASSERT_EQ(sections.size(), 8u);
    // The edited text already carries its unit, yet the row shows it once.
    EXPECT_EQ(rowsOf(sections, "Frecuencia Cardíaca")[0], "Media: 85 lpm");
    const auto& qtRows = rowsOf(sections, "Intervalo QT");
    ASSERT_EQ(qtRows.size(), 3u);
    // Channel index 0 is shown as 1. The edited 400 is taken as milliseconds already, while the
    // computed 0.4 of the next channel is in seconds and becomes 400.
    EXPECT_EQ(qtRows[0], "Canal 1: 400 ms");
    EXPECT_EQ(qtRows[1], "Canal 2: 400 ms");
    // No pause was set, so the row is still written, with a zero.
    EXPECT_EQ(rowsOf(sections, "Bradicardias - Pausas").back(), "Pausa más larga: 0.0 seg.");
    EXPECT_EQ(rowsOf(sections, "Desnivel ST").size(), 3u);
}

TEST(StudySummaryValues, UnitsAreWrittenInTheInterfaceLanguage) {
    // Pairs source text with its translation. The spaces belong to the keys, so " lpm" and "lpm"
    // would be different entries.
    ScopedCatalogue english("en", {{"Media: ", "Mean: "},
                                   {"Total: ", "Total: "},
                                   {" lpm", " bpm"},
                                   {" latidos", " beats"},
                                   {" eventos", " events"},
                                   {" seg.", " s"},
                                   {"Pausa más larga: ", "Longest pause: "}});
    ReportVariablesStudy fixture;
    fixture.reportData.setUserData("HEART_RATE/avgBPMvalue", "85");
    fixture.reportData.setUserData("PVC/TotalCount", "12");
    const auto sections = StudySummary::sections(fixture.study);
    ASSERT_EQ(sections.size(), 8u);
    EXPECT_EQ(sections[0].rows[0], "Mean: 85 bpm");
    EXPECT_EQ(sections[2].rows[0], "Total: 12 beats");
    // " events" is 7 characters long; only the ending is compared, whatever the count before it.
    EXPECT_EQ(sections[2].rows[1].substr(sections[2].rows[1].size() - 7), " events");
    EXPECT_EQ(sections.back().rows.back(), "Longest pause: 0.0 s");
}

}  // namespace
