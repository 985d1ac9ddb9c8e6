#include <gtest/gtest.h>

#include <QTextEdit>
#include <QToolButton>

#include "app/dialogs/TReportDialogs.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/ReportPages.h"
#include "app/shell/TMDIChild.h"
#include "app/support/AppFixtures.h"
#include "model/THolterStudy.h"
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
    void saveStudy(THolterStudy*) override { ++saves; }
    int saves = 0;
};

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
        return *window->findChild<Frame*>();
    }
};

TEST(ReportPagesInTheStudyWindow, LeavingTheConclusionForTheReportAsksAndTheReportIsShown) {
    ReportWindowFixture fixture;
    fixture.study.studyData["conclusion"] = "{\\rtf1 Previa}";
    fixture.window->showView(StudyView::conclusion);
    auto& conclusion = fixture.frame<TFrameConclusionView>();
    EXPECT_EQ(conclusion.frmConclusionEdit->richEditText->toPlainText(), QString("Previa"));
    EXPECT_TRUE(fixture.frame<TFrameDataView>().isVisible());
    conclusion.frmConclusionEdit->richEditText->insertPlainText(" y nueva");
    fixture.prompt.answer(platform::PromptAnswer::Yes);
    fixture.window->showView(StudyView::report);
    EXPECT_EQ(fixture.database.saves, 1);
    EXPECT_NE(fixture.study.studyData["conclusion"].find("nueva"), std::string::npos);
    EXPECT_TRUE(fixture.frame<TFrameReport>().hasReport());
    EXPECT_FALSE(fixture.frame<TFrameDataView>().isVisible());
}

TEST(ReportPagesInTheStudyWindow, TheDataButtonShowsAndHidesTheSummary) {
    ReportWindowFixture fixture;
    fixture.window->showView(StudyView::conclusion);
    QToolButton* data = fixture.frame<TFrameConclusionView>().frmConclusionEdit->ToolButton4;
    data->click();
    EXPECT_FALSE(fixture.frame<TFrameDataView>().isVisible());
    data->click();
    EXPECT_TRUE(fixture.frame<TFrameDataView>().isVisible());
}

TEST(ReportPagesInTheStudyWindow, EachPageHasTheRoleTheStudyWindowAsksOfIt) {
    ReportWindowFixture fixture;
    using Roles = std::vector<std::string>;
    EXPECT_EQ(pageRoles(*fixture.window, StudyView::report), Roles{"report preview"});
    EXPECT_EQ(pageRoles(*fixture.window, StudyView::conclusion), Roles{"conclusion"});
    EXPECT_EQ(pageRoles(*fixture.window, StudyView::dataView), Roles{"report summary"});
}

}  // namespace
