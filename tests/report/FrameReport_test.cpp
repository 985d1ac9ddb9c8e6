#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QToolButton>

#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "report/IReportProgress.h"
#include "report/IStudyReportMaker.h"
#include "report/Report.h"
#include "report/ReportPreview.h"
#include "report/ReportText.h"
#include "report/TFrameReport.h"
#include "support/LayoutOnlyReport.h"
#include "support/ReportVariablesStandIns.h"
#include "tests/support/InertDatabase.h"
#include "tests/support/TempFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

// Page texts and window calls go into one list, so a test can check how they interleave and not
// just how often each came.
class RecordingProgress : public report::IReportProgress {
public:
    void setPageText(const std::string& text) override { calls.push_back(text); }
    void showProgress() override { calls.push_back("shown"); }
    void hideProgress() override { calls.push_back("hidden"); }
    std::vector<std::string> calls;
};

// A report of `pages` sheets, one text on each.
class PagesMaker : public report::IStudyReportMaker {
public:
    std::unique_ptr<report::IBoundReport> makeReport(THolterStudy&) override {
        ++made;
        if (fail) throw EHolterError("sin datos");
        // From here on this local hides the member counter of the same name, so the counter has to
        // be raised above it; raised there, it also counts the calls that throw.
        auto made = std::make_unique<report::Report>();
        for (int i = 0; i < pages; ++i) {
            auto page = std::make_unique<report::ReportPage>("Page" + std::to_string(i));
            auto& band = page->add(std::make_unique<report::ReportBand>(
                "Title" + std::to_string(i), report::BandType::ReportTitle, 0, 40));
            auto text = std::make_unique<report::ReportText>();
            text->text = "Hoja";
            text->width = 200;
            text->height = 20;
            band.add(std::move(text));
            made->add(std::move(page));
        }
        return std::make_unique<LayoutOnlyReport>(std::move(made));
    }
    int pages = 3;
    int made = 0;
    bool fail = false;
};

class SettingsDatabase : public InertDatabase {
public:
    // operator[] inserts an empty entry for a key nobody set, so an unknown key reads as empty
    // text. `settings` can therefore hold keys that were only read; `written` holds the real
    // writes, in order and with repeats.
    std::string readConfigValue(const std::string& key) override { return settings[key]; }
    void writeConfigValue(const std::string& key, const std::string& value) override {
        settings[key] = value;
        written.push_back(key);
    }
    std::map<std::string, std::string> settings;
    std::vector<std::string> written;
};

// The order of the members matters: the frame is built last, from the database, maker and progress
// above it, and is destroyed first, so they outlive it.
struct ReportFixture {
    ScriptedUserPrompt prompt;
    SettingsDatabase database;
    PagesMaker maker;
    RecordingProgress progress;
    THolterStudy study;
    report_variables_test::MemoryReportData reportData;
    TFrameReport frame{nullptr, database, maker, progress};

    ReportFixture() {
        study.reportData = &reportData;
        // Year, month, day, then time: 14 March 2015, 09:30:05. The dialog test below expects this
        // moment as a day number.
        study.recordingDateTime = "20150314093005";
        study.studyData["patient/surname"] = "Pérez";
        study.studyData["patient/name"] = "Ana";
        frame.setStudy(&study);
    }
};

TEST(ReportPage, ZoomStepsAndOriginalSize) {
    ReportFixture fixture;
    fixture.frame.generateReport();
    report::ReportPreview& preview = *fixture.frame.frxPreview1;
    // Zoom before and after one step in: 0.3 lies between two steps and goes up to 0.5, while 2.0
    // is the top step and stays.
    const std::pair<double, double> steps[] = {{0.3, 0.5}, {2.0, 2.0}, {0.75, 1.0}};
    for (auto [from, to] : steps) {
        preview.setZoom(from);
        fixture.frame.ActionZoomIn->trigger();
        EXPECT_DOUBLE_EQ(preview.zoom(), to) << from;
    }
    preview.setZoom(0.3);
    fixture.frame.ActionZoomOut->trigger();
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.25);
    // Below the lowest step, zooming out must leave the factor alone: 0.1 stays 0.1 and does not
    // rise to 0.25.
    preview.setZoom(0.1);
    fixture.frame.ActionZoomOut->trigger();
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.1);
    fixture.frame.ActionOnePage->trigger();
    fixture.frame.ActionZoomOriginal->trigger();
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.0);
    EXPECT_EQ(preview.zoomMode(), report::ReportPreview::ZoomMode::Default);
    fixture.frame.ActionZoomIn->trigger();
    EXPECT_DOUBLE_EQ(preview.zoom(), 1.5);
    fixture.frame.ActionZoomOriginal->trigger();
    fixture.frame.ActionZoomOut->trigger();
    EXPECT_DOUBLE_EQ(preview.zoom(), 0.75);
}

TEST(ReportPage, GenerationDrivesTheProgressWindowPageByPage) {
    ReportFixture fixture;
    fixture.frame.generateReport();
    // The first "1" is set before the window shows, so it never appears without a text; then each
    // of the three sheets sets its own number.
    const std::vector<std::string> expected = {"1", "shown", "1", "2", "3", "hidden"};
    EXPECT_EQ(fixture.progress.calls, expected);
    EXPECT_EQ(fixture.frame.frxPreview1->pageCount(), 3);
}

TEST(ReportPage, OutputWaitsForAReportAndAFailedGenerationIsReported) {
    ReportFixture fixture;
    EXPECT_FALSE(fixture.frame.ActionSave->isEnabled());
    EXPECT_FALSE(fixture.frame.ActionPrint->isEnabled());
    EXPECT_FALSE(fixture.frame.ToolButton20->isEnabled());
    fixture.maker.fail = true;
    // The maker throws; the frame catches it, shows the exception's text after its own prefix and
    // still has no report, so saving stays disabled.
    fixture.frame.generateReport();
    EXPECT_EQ(fixture.prompt.texts().back(), "Error durante generación del informe: sin datos");
    EXPECT_FALSE(fixture.frame.ActionSave->isEnabled());
    fixture.frame.saveReport();  // nothing to save: no dialog
    fixture.maker.fail = false;
    fixture.frame.generateReport();
    EXPECT_TRUE(fixture.frame.ActionSave->isEnabled());
    EXPECT_TRUE(fixture.frame.ToolButton20->isEnabled());
}

TEST(ReportPage, SaveProposesSurnameNameAndWritesOnlyWhenAccepted) {
    ReportFixture fixture;
    fixture.frame.generateReport();
    TempFolder folder;
    // No path chosen, as when the user cancels; the request is recorded all the same, so the
    // proposed name and the filter can be read.
    fixture.prompt.choosePath(std::nullopt);
    fixture.frame.saveReport();
    EXPECT_EQ(fixture.prompt.lastRequest().fileName, "Pérez Ana - Informe Ravovu");
    EXPECT_EQ(fixture.prompt.lastRequest().filter, "Archivos Adobe PDF (*.pdf)");
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    fixture.prompt.choosePath(folder.file("informe.pdf"));
    fixture.frame.saveReport();
    EXPECT_GT(std::filesystem::file_size(folder / "informe.pdf"), 1000u);
    fixture.study.studyData.clear();
    // Without surname and name only the separators remain: the space between the two and the one
    // before the dash, hence two leading spaces.
    EXPECT_EQ(fixture.frame.proposedFileName(), "  - Informe Ravovu");
}

TEST(ReportPage, LetterheadsSelectIgnoringCaseAndWriteSevenSettings) {
    ReportFixture fixture;
    fixture.database.headings = {
        {"Clínica Norte", "Cardio", "logo.png", "firma.png", "true", "d0", "d1", "false"},
        {"Hospital Sur", "", "", "", "", "", "", ""}};
    fixture.database.settings["institution/name"] = "HOSPITAL SUR";
    fixture.frame.refreshHeadings();
    EXPECT_EQ(fixture.frame.cbHeadings->count(), 2);
    EXPECT_EQ(fixture.frame.cbHeadings->currentIndex(), 1);
    // A stored name that matches no letterhead clears the selection instead of leaving the
    // previous one or taking the first.
    fixture.database.settings["institution/name"] = "Otra";
    fixture.frame.refreshHeadings();
    EXPECT_EQ(fixture.frame.cbHeadings->currentIndex(), -1);
    // Choosing a letterhead writes its settings and generates once. The two refreshes above must
    // not write, or `written` would hold more than these seven keys.
    fixture.frame.cbHeadingsChange(0);
    const std::vector<std::string> keys = {
        "institution/name", "institution/department", "institution/data[0]",  "institution/data[1]",
        "institution/logo", "institution/sign",       "institution/printSign"};
    EXPECT_EQ(fixture.database.written, keys);
    EXPECT_EQ(fixture.database.settings["institution/data[1]"], "d1");
    EXPECT_EQ(fixture.maker.made, 1);
    // Index 5 is past the two letterheads, so nothing is generated.
    fixture.frame.cbHeadingsChange(5);
    EXPECT_EQ(fixture.maker.made, 1);
}

TEST(ReportPage, DialogsRegenerateOnlyWhenAccepted) {
    ReportFixture fixture;
    bool accept = false;
    double start = 0;
    // Both callbacks capture `accept` by reference, so setting it to true later changes the answer
    // of the dialogs already installed.
    fixture.frame.editValues = [&](THolterReportData&) { return accept; };
    fixture.frame.editOptions = [&](THolterReportData&, double recordingStart) {
        start = recordingStart;
        return accept;
    };
    fixture.frame.ActionEdit->trigger();
    fixture.frame.ActionOptions->trigger();
    EXPECT_EQ(fixture.maker.made, 0);
    // Days since 30 December 1899: 42077 for the date, plus 34205 s / 86400 = 0.39589 for the
    // time. The dialog gets it even when it is then refused.
    EXPECT_NEAR(start, 42077.3958912, 1e-6);  // 14/03/2015 09:30:05
    accept = true;
    fixture.frame.ActionEdit->trigger();
    fixture.frame.ActionOptions->trigger();
    EXPECT_EQ(fixture.maker.made, 2);
    // Month 13 makes the start unreadable: an error is shown and the count stays at 2, although
    // the callback would accept.
    fixture.study.recordingDateTime = "20151314093005";
    fixture.frame.ActionOptions->trigger();
    EXPECT_EQ(fixture.maker.made, 2);
    EXPECT_EQ(fixture.prompt.messages().back().kind, ScriptedUserPrompt::Kind::Error);
}

}  // namespace
