/*
 * Drives the conclusion, report and summary pages inside real windows and checks both what is
 * visible and what is stored. Three tests share a fixture that registers the pages, builds a study
 * window over one study and switches views with showView. The last goes through the main window
 * and its actions instead, so that the update pass takes part. Frames are looked up in the widget
 * tree, and the answer to a question is queued before the step that asks it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/dialogs/TReportDialogs.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/ReportPages.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainForm.h"
#include "app/support/AppFixtures.h"
#include "model/TBeatClassification.h"
#include "model/THolterStudy.h"
#include "platform/qtcore/QtText.h"
#include "report/TFrameConclusionView.h"
#include "report/TFrameDataView.h"
#include "report/TFrameReport.h"
#include "report/TFrameRichEdit.h"
#include "storage/TXmlFileHolterReportData.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

class SavingDatabase : public ListedDatabase {
public:
    // Counts the call and writes nothing, so a test can tell one save from none or several.
    void saveStudy(THolterStudy*) override { ++saves; }
    int saves = 0;
};

// Members are destroyed in reverse order, so the window goes first, while the study, registry and
// database it was given still exist, and the folder goes last, after the two members built from
// its path.
struct ReportWindowFixture {
    TempFolder folder;
    ScopedEnv dataDir{"RERIDAVO_DATA_DIR", folder.path().string()};
    ScriptedUserPrompt prompt;
    SavingDatabase database;
    TReportDialogs dialogs{database};
    TStudyPageRegistry registry;
    THolterStudy study;
    TXmlFileHolterReportData reportData{folder.path() / "00000001.report", true};
    std::unique_ptr<TMDIChild> window;

    ReportWindowFixture() {
        study.recordingDateTime = "20150314093005";
        study.reportData = &reportData;
        registerReportPages(registry, database, dialogs);
        window = std::make_unique<TMDIChild>(database, registry);
        window->resize(900, 700);
        window->show();
        window->setStudy(&study);
    }
    template <class Frame>
    Frame& frame() {
        // findChild searches the whole tree by type and gives null when nothing matches, so a
        // Frame must already be in the window.
        return *window->findChild<Frame*>();
    }
};

TEST(ReportPagesInTheStudyWindow, LeavingTheConclusionForTheReportAsksAndTheReportIsShown) {
    ReportWindowFixture fixture;
    fixture.study.studyData["conclusion"] = "{\\rtf1 Previa}";
    fixture.window->showView(StudyView::Conclusion);
    auto& conclusion = fixture.frame<TFrameConclusionView>();
    EXPECT_EQ(conclusion.frmConclusionEdit->richEditText->toPlainText(), QString("Previa"));
    EXPECT_TRUE(fixture.frame<TFrameDataView>().isVisible());
    // The text goes in at the cursor, wherever that is, so the stored conclusion is searched for
    // "nueva" below, not compared whole.
    conclusion.frmConclusionEdit->richEditText->insertPlainText(" y nueva");
    // The question is asked inside showView, so its answer has to be waiting by then.
    fixture.prompt.answer(platform::PromptAnswer::Yes);
    fixture.window->showView(StudyView::Report);
    EXPECT_EQ(fixture.database.saves, 1);
    EXPECT_NE(fixture.study.studyData["conclusion"].find("nueva"), std::string::npos);
    EXPECT_TRUE(fixture.frame<TFrameReport>().hasReport());
    EXPECT_FALSE(fixture.frame<TFrameDataView>().isVisible());
}

TEST(ReportPagesInTheStudyWindow, TheDataButtonShowsAndHidesTheSummary) {
    ReportWindowFixture fixture;
    fixture.window->showView(StudyView::Conclusion);
    QToolButton* data = fixture.frame<TFrameConclusionView>().frmConclusionEdit->ToolButton4;
    // The summary comes up with the conclusion, so the first click hides it and the second brings
    // it back.
    data->click();
    EXPECT_FALSE(fixture.frame<TFrameDataView>().isVisible());
    data->click();
    EXPECT_TRUE(fixture.frame<TFrameDataView>().isVisible());
}

TEST(ReportPagesInTheStudyWindow, EachPageHasTheRoleTheStudyWindowAsksOfIt) {
    ReportWindowFixture fixture;
    using Roles = std::vector<std::string>;
    // Whole lists are compared: an extra role fails as much as a missing one.
    EXPECT_EQ(pageRoles(*fixture.window, StudyView::Report), Roles{"report preview"});
    EXPECT_EQ(pageRoles(*fixture.window, StudyView::Conclusion), Roles{"conclusion"});
    EXPECT_EQ(pageRoles(*fixture.window, StudyView::DataView), Roles{"report summary"});
}

// The rows of the section `title` of the summary beside the conclusion.
std::vector<std::string> summaryRows(const TFrameDataView& summary, const std::string& title) {
    std::vector<std::string> rows;
    // Null for an empty tree; the loop then never runs and the result is empty, as it is for a
    // title that no section has.
    const QTreeWidgetItem* root = summary.treeDataView->topLevelItem(0);
    for (int s = 0; root != nullptr && s < root->childCount(); ++s)
        if (qtText::toStdString(root->child(s)->text(0)) == title)
            for (int r = 0; r < root->child(s)->childCount(); ++r)
                rows.push_back(qtText::toStdString(root->child(s)->child(r)->text(0)));
    return rows;
}

// A class edit made while the conclusion shows the summary beside it (the
// strip below it is where the user edits), with the automatic update on as
// it is by default: once the update pass has run (the window's timer runs
// it), the summary's ventricular figures are the edit's, both ways (the
// early pairs made ventricular, then normal again), without F5.
TEST(ReportPagesInTheMainWindow, TheSummaryFollowsAClassEditOnceTheAutomaticUpdateHasRun) {
    TempDatabase data;
    const int number = data.addStudyWithEarlyPairs();
    ScriptedUserPrompt prompt;
    ScriptedRun run;
    // The window takes the database over, so it is reached through window.database() from here on.
    TMainForm window(std::move(data.db), run);
    TReportDialogs dialogs(window.database());
    TStudyPageRegistry& pages = TStudyPageRegistry::instance();
    registerReportPages(pages, window.database(), dialogs);
    // The registry is shared by the whole process, so these pages must not stay in it after the
    // test. A shared_ptr runs its deleter even for a null pointer, which makes this a scope guard
    // that also works when an ASSERT returns early; a unique_ptr would skip it.
    const std::shared_ptr<void> registered(nullptr, [&pages](void*) {
        for (const StudyView view : {StudyView::Report, StudyView::Conclusion, StudyView::DataView})
            pages.remove(view);
    });
    window.resize(1000, 700);
    window.show();
    window.openStudyNumber(number);
    TMDIChild* child = window.activeChild();
    ASSERT_NE(child, nullptr);
    THolterStudy& study = *child->study();
    // The labels of the normal and ventricular types, as the process has them.
    const std::string normal = TBeatClassification::getBasicTypeLabel(TBeatClassification::NORMAL);
    const std::string ventricular =
        TBeatClassification::getBasicTypeLabel(TBeatClassification::VENTRICULAR);
    const int classes[] = {1, 2};
    // Both classes start as normal, which gives the zero ventricular total checked before the
    // edits.
    study.reclassifyClasses(classes, normal);
    window.action(MainAction::ShowConclusion)->trigger();
    ASSERT_TRUE(child->isViewVisible(StudyView::DataView));
    ASSERT_TRUE(study.resultsUpToDate) << "brought up to date for the summary";
    const TFrameDataView& summary = *child->findChild<TFrameDataView*>();
    const std::string ventricularSection = "Extrasístoles Ventriculares";
    ASSERT_EQ(summaryRows(summary, ventricularSection).at(0), "Total: 0 latidos");

    // 29 pairs of two beats make the 58 beats of the first edit; the second edit takes both
    // figures back to zero.
    const struct {
        std::string label;
        const char* total;
        const char* pairs;
    } edits[] = {{ventricular, "Total: 58 latidos", "Pares: 29 eventos"},
                 {normal, "Total: 0 latidos", "Pares: 0 eventos"}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.label);
        study.reclassifyClass(2, edit.label);
        ASSERT_FALSE(study.resultsUpToDate);
        window.updateActions();
        EXPECT_TRUE(study.resultsUpToDate);
        const std::vector<std::string> rows = summaryRows(summary, ventricularSection);
        ASSERT_GE(rows.size(), 2u);
        EXPECT_EQ(rows[0], edit.total);
        EXPECT_EQ(rows[1], edit.pairs);
    }
    EXPECT_TRUE(prompt.messages().empty());
}

}  // namespace
