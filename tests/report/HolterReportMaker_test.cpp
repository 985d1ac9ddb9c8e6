/*
 * Runs the report maker over an inert database and checks that its report can be prepared through
 * the returned object, that a bad start date stops it, and which study it asks about.
 */
#include <gtest/gtest.h>

#include "platform/Errors.h"
#include "report/ReportPreparer.h"
#include "report/THolterReportMaker.h"
#include "support/HolterReportStudy.h"
#include "support/InertDatabase.h"

using holter_report_test::HolterReportStudy;

// The layout comes with the form whose handlers fill it, or preparing would
// call into a destroyed form.
TEST(HolterReportMaker, MadeLayoutPreparesAfterTheMakerReturned) {
    HolterReportStudy s;
    InertDatabase database;
    report::THolterReportMaker maker(database);
    std::unique_ptr<report::IBoundReport> made = maker.makeReport(s.study);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->report().findPage("Page1"), nullptr);
    EXPECT_FALSE(report::ReportPreparer(made->report()).prepare().empty());
}

TEST(HolterReportMaker, UnreadableStartMakesNoReport) {
    HolterReportStudy s;
    // The digits 1314 after the year hold no valid month, whichever pair is read as one.
    s.study.recordingDateTime = "20151314100000";
    InertDatabase database;
    report::THolterReportMaker maker(database);
    EXPECT_THROW(maker.makeReport(s.study), EHolterError);
}

TEST(HolterReportMaker, StripsFollowTheWindowThatShowsTheStudy) {
    HolterReportStudy s;
    s.switchEverythingOn();
    InertDatabase database;
    report::THolterReportMaker maker(database);
    std::vector<const THolterStudy*> asked;
    // Keeps the address of each study it is asked about, so that a copy with equal contents would
    // not pass for the original.
    maker.studyWindowStrip = [&asked](const THolterStudy& study) {
        asked.push_back(&study);
        return report::StudyWindowStrip{"20", true};
    };
    std::unique_ptr<report::IBoundReport> made = maker.makeReport(s.study);
    report::ReportPreparer(made->report()).prepare();
    // Without this check the loop below would pass even if the callback were never called.
    ASSERT_FALSE(asked.empty());
    for (const THolterStudy* study : asked) EXPECT_EQ(study, &s.study);
}
