#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QToolBar>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "app/dialogs/TFormOpenStudy.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/StudyViewTable.h"
#include "app/shell/TAnalysisProgress.h"
#include "app/shell/TFrameHome.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainActions.h"
#include "app/shell/TMainForm.h"
#include "app/shell/TViewRing.h"
#include "app/support/AppFixtures.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterAnalysis.h"
#include "platform/Errors.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/end/UnsavedWork.h"
#include "platform/files/IniFile.h"
#include "platform/numbers/Formatting.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/WindowOptions.h"
#include "platform/refusals/FolderLossText.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/TestTypeLabels.h"

namespace {

class MainWindow : public ::testing::Test {
protected:
    MainWindow() { window = std::make_unique<TMainForm>(std::make_unique<ListedDatabase>(), run); }
    bool enabled(MainAction command) { return window->action(command)->isEnabled(); }
    // Closes the study windows while the studies the test made live: a window
    // closes its study.
    void closeStudyWindows() {
        for (QMdiSubWindow* study : window->mdiArea()->subWindowList()) delete study;
    }

    TempFolder temp;
    ScopedEnv config{"RERIDAVO_CONFIG_DIR", temp.path().string()};
    ScriptedRun run;
    std::unique_ptr<TMainForm> window;
};

// A study whose results can be analysed (no analyses registered).
struct AnalysableStudy {
    AnalysableStudy()
        : labels((useTestTypeLabels(), 0)),
          signal(250, 3),
          beats(&signal),
          classification(&signal, &beats) {
        study.signal = &signal;
        study.beats = &beats;
        study.classification = &classification;
        study.studyDateTime = "20261231120000";
        study.studyData["patient/name"] = "Ana";
        study.studyData["patient/surname"] = "García";
    }
    int labels;
    MemorySignal signal;
    MemoryBeatList beats;
    MemoryBeatClassification classification;
    THolterStudy study;
};

// An analysis whose run reads the held database folder through the door,
// each read answered 80 ms late (a share over a slow network), until the
// window is told that the folder answers slowly.
class SlowReadingAnalysis : public THolterAnalysis {
public:
    SlowReadingAnalysis(std::filesystem::path folder, const bool& toldSlow)
        : folder(std::move(folder)), toldSlow(toldSlow) {}
    void begin() override {
        // 200 reads are 16 s: only a broken test makes them all.
        for (int read = 0; read < 200 && !toldSlow; ++read)
            platform::heldCalls::make(folder / "00000001.beats", [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(80));
                return 0;
            });
    }
    void processBeat(const TBeat&) override {}
    void end() override {}

private:
    std::filesystem::path folder;
    const bool& toldSlow;
};

// An analysis whose run fails at once.
class FailingAnalysis : public THolterAnalysis {
public:
    void begin() override { throw EHolterError("analysis failed"); }
    void processBeat(const TBeat&) override {}
    void end() override {}
};

// An analysis whose run the user gives up each time (the notice's Cancelar
// while the folder does not answer).
class CancelledAnalysis : public THolterAnalysis {
public:
    explicit CancelledAnalysis(std::filesystem::path folder) : folder(std::move(folder)) {}
    void begin() override {
        ++runs;
        throw platform::EFolderUnreachable(folder, {}, true);
    }
    void processBeat(const TBeat&) override {}
    void end() override {}
    int runs = 0;

private:
    std::filesystem::path folder;
};

}  // namespace

// Every toolbar button and the four file commands of the menus show an
// image: the theme's, else the program's own.
TEST_F(MainWindow, ToolbarAndFileCommandsShowImages) {
    std::vector<MainAction> pictured = {MainAction::FileNew, MainAction::FileOpen,
                                        MainAction::FileSaveReport, MainAction::FilePrintReport};
    for (const TLayoutEntry& entry : TMainActions::toolbar())
        if (entry.kind == TLayoutEntry::Kind::Command) pictured.push_back(*entry.action);
    for (MainAction command : pictured)
        EXPECT_FALSE(window->action(command)->icon().pixmap(32, 32).isNull())
            << TMainActions::row(command).name;
    EXPECT_EQ(window->toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

// Each command's name, the object name of its action, finds that action.
TEST_F(MainWindow, EveryCommandNameFindsItsOwnAction) {
    for (const TCommandRow& command : TMainActions::actions())
        EXPECT_EQ(window->findChild<QAction*>(QString::fromUtf8(command.name)),
                  window->action(command.action))
            << command.name;
}

// The view commands of the study view table need a study window too.
TEST_F(MainWindow, WithoutAStudyWindowOnlyTheStudyCommandsAreDisabled) {
    std::set<MainAction> needStudy = {
        MainAction::FileClose,          MainAction::FileSaveReport,
        MainAction::FilePrintReport,    MainAction::StudyData,
        MainAction::StudyReprocess,     MainAction::StudyRecalcST,
        MainAction::StudyUpdateResults, MainAction::ActionNextView,
        MainAction::ActionPreviousView, MainAction::UtilDumpRecorderEvents,
        MainAction::HelpIndex};
    for (const TViewCommand& view : TMainActions::viewCommands()) needStudy.insert(view.action);
    int count = 0;
    for (const TCommandRow& command : TMainActions::actions()) {
        ++count;
        EXPECT_EQ(enabled(command.action), needStudy.count(command.action) == 0) << command.name;
        if (*command.shortHint != '\0') {
            EXPECT_EQ(window->action(command.action)->toolTip().toStdString(), command.shortHint);
        }
        EXPECT_EQ(window->action(command.action)->statusTip().toStdString(), command.longHint);
    }
    EXPECT_EQ(count, 45);
    EXPECT_FALSE(window->home()->isHidden());
}

TEST(ViewRingSteps, TwelveNextStepsGoRoundAndPreviousFromNoPageShowsQT) {
    std::string visible = "compressedEcg";
    auto isVisible = [&visible](StudyView v) { return StudyViewTable::name(v) == visible; };
    std::vector<std::string> seen;
    for (int i = 0; i < 12; ++i) {
        const TViewRing::Step step = TViewRing::next(isVisible);
        visible = step.show ? std::string(StudyViewTable::name(step.view)) : "";
        seen.push_back(visible.empty() ? "-" : visible);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"classification", "arrhythmia", "average", "graphics",
                                              "tables", "events", "conclusion", "pr", "hrv", "qt",
                                              "-", "compressedEcg"}));
    visible.clear();
    EXPECT_EQ(TViewRing::previous(isVisible).view, StudyView::QT);
    visible = "compressedEcg";
    EXPECT_FALSE(TViewRing::previous(isVisible).show);
}

TEST_F(MainWindow, ProgressPanelIsCentredAndEverythingComesBack) {
    window->resize(1000, 700);
    AnalysableStudy fixture;
    fixture.study.resultsUpToDate = false;
    window->updateResults(fixture.study);
    EXPECT_EQ(window->progressPanel()->pos(), QPoint(399, 326));
    EXPECT_TRUE(window->progressPanel()->isHidden());
    EXPECT_FALSE(window->home()->isHidden());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(fixture.study.resultsUpToDate);
}

TEST_F(MainWindow, FailedRunStillBringsPanelStartPageAndCursorBack) {
    AnalysableStudy fixture;
    FailingAnalysis failing;
    fixture.study.addAnalysis("HEART_RATE", &failing);
    fixture.study.resultsUpToDate = false;
    EXPECT_THROW(window->updateResults(fixture.study), EHolterError);
    EXPECT_TRUE(window->progressPanel()->isHidden());
    EXPECT_FALSE(window->home()->isHidden());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(fixture.study.resultsUpToDate);
}

// A run whose reads each answer late, but within a second, is one
// operation of the door: their waits add up, the window is told that the
// folder answers slowly (and painted), and the run ends with its results.
TEST_F(MainWindow, ARunWhoseReadsAnswerLateTellsTheFolderAnswersSlowly) {
    const std::filesystem::path folder = temp / "database";
    std::filesystem::create_directories(folder);
    const RoutedHolding holding(folder);
    bool toldSlow = false;
    platform::heldFolders::setWaitWatcher(
        [&toldSlow](const std::filesystem::path&, platform::heldFolders::FolderWait wait) {
            toldSlow = toldSlow || wait == platform::heldFolders::FolderWait::Slow;
        });
    AnalysableStudy fixture;
    SlowReadingAnalysis slow(folder, toldSlow);
    fixture.study.addAnalysis("HEART_RATE", &slow);
    fixture.study.resultsUpToDate = false;
    window->updateResults(fixture.study);
    EXPECT_TRUE(toldSlow);
    EXPECT_TRUE(fixture.study.resultsUpToDate);
}

TEST(AnalysisProgressBar, RangeAndPositionFollowTheRun) {
    QProgressBar bar;
    TAnalysisProgress progress(bar);
    const struct {
        int total, done, max, value;
    } cases[] = {{5000, 1000, 5000, 1000}, {0, 0, 0, 0}, {-3, 0, 0, 0}, {100, 200, 100, 0}};
    for (const auto& c : cases) {
        progress.analysisStarted(c.total);
        progress.analysisProgress(c.done);
        EXPECT_EQ(bar.maximum(), c.max);
        EXPECT_EQ(bar.value(), c.value);
    }
}

TEST_F(MainWindow, StudyWindowGetsItsCaptionAndViewCommandsFollowIt) {
    AnalysableStudy fixture;
    platform::FormatSettings settings;
    settings.shortDateFormat = "dd/mm/yyyy";
    platform::setFormatSettings(settings);
    TMDIChild& child = window->openStudyWindow(fixture.study, nullptr);
    EXPECT_EQ(child.windowTitle().toStdString(), "Estudio: Ana García - 31/12/2026");
    window->updateActions();
    EXPECT_TRUE(enabled(MainAction::ShowGraphics));
    EXPECT_TRUE(window->action(MainAction::ShowECG)->isChecked());
    EXPECT_FALSE(enabled(MainAction::StudyUpdateResults));
    EXPECT_FALSE(enabled(MainAction::HelpIndex));
    EXPECT_TRUE(window->home()->isHidden());

    window->action(MainAction::ActionNextView)->trigger();
    EXPECT_TRUE(child.isViewVisible(StudyView::CompressedECG));
    window->action(MainAction::ActionPreviousView)->trigger();
    window->action(MainAction::ActionPreviousView)->trigger();
    EXPECT_TRUE(child.isViewVisible(StudyView::QT));
    window->action(MainAction::ShowQT)->trigger();  // checked: hides
    EXPECT_FALSE(child.isViewVisible(StudyView::QT));
    window->action(MainAction::FileClose)->trigger();
    QApplication::processEvents();
    window->updateActions();
    EXPECT_EQ(window->activeChild(), nullptr);
}

TEST_F(MainWindow, StudyCaptionNamesTheMonthWhenTheShortDateDoes) {
    AnalysableStudy fixture;
    const platform::FormatSettings before = platform::formatSettings();
    platform::FormatSettings settings;
    settings.shortDateFormat = "d mmm yyyy";
    settings.shortMonthNames[11] = "dic";
    platform::setFormatSettings(settings);
    TMDIChild& child = window->openStudyWindow(fixture.study, nullptr);
    EXPECT_EQ(child.windowTitle().toStdString(), "Estudio: Ana García - 31 dic 2026");
    platform::setFormatSettings(before);
    closeStudyWindows();
}

// Stale results are updated when a results page is visible, not for the
// classification page, and never under a modal dialog.
TEST_F(MainWindow, AutomaticUpdateRunsOnlyWhereResultsAreShown) {
    AnalysableStudy fixture;
    TMDIChild& child = window->openStudyWindow(fixture.study, nullptr);
    fixture.study.resultsUpToDate = false;
    child.showView(StudyView::Classification);
    window->updateActions();
    EXPECT_FALSE(fixture.study.resultsUpToDate);
    EXPECT_TRUE(enabled(MainAction::StudyUpdateResults));
    child.showView(StudyView::Graphics);
    {
        platform::ModalDepthGuard modal;
        window->updateActions();
        EXPECT_FALSE(fixture.study.resultsUpToDate);
    }
    window->action(MainAction::ConfigAutoUpdateResults)->setChecked(false);
    window->updateActions();
    EXPECT_FALSE(fixture.study.resultsUpToDate);
    window->action(MainAction::ConfigAutoUpdateResults)->setChecked(true);
    window->updateActions();
    EXPECT_TRUE(fixture.study.resultsUpToDate);
    window->updateActions();
    EXPECT_FALSE(enabled(MainAction::StudyUpdateResults));
    closeStudyWindows();
}

// An automatic update of results that the user cancelled is not run again
// by the update passes that follow, though the folder answers; the user's
// next command runs it.
TEST_F(MainWindow, AnAutomaticUpdateTheUserCancelledRunsAgainOnlyWhenAsked) {
    const ScriptedUserPrompt prompt;
    AnalysableStudy fixture;
    CancelledAnalysis cancelled(temp / "database");
    fixture.study.addAnalysis("HEART_RATE", &cancelled);
    TMDIChild& child = window->openStudyWindow(fixture.study, nullptr);
    fixture.study.resultsUpToDate = false;
    child.showView(StudyView::Graphics);
    window->action(MainAction::ConfigAutoUpdateResults)->setChecked(true);
    window->updateActions();
    EXPECT_EQ(cancelled.runs, 1);
    for (int pass = 0; pass < 3; ++pass) window->updateActions();
    EXPECT_EQ(cancelled.runs, 1) << "run again by the update pass";
    window->action(MainAction::StudyUpdateResults)->trigger();
    EXPECT_EQ(cancelled.runs, 2);
    window->updateActions();
    EXPECT_EQ(cancelled.runs, 2);
}

TEST_F(MainWindow, OptionsAreReadAndStoredInTheMainFormSection) {
    window->toolbar()->hide();
    window->action(MainAction::ConfigAutoUpdateResults)->setChecked(false);
    window.reset();
    platform::WindowOptions options;
    EXPECT_FALSE(options.readBool("MainForm", "ShowToolbar", true));
    EXPECT_FALSE(options.readBool("MainForm", "AutoUpdateResults", true));
    window = std::make_unique<TMainForm>(std::make_unique<ListedDatabase>(), run);
    EXPECT_TRUE(window->toolbar()->isHidden());
    EXPECT_FALSE(window->action(MainAction::ActionShowToolbar)->isChecked());
    EXPECT_FALSE(window->action(MainAction::ConfigAutoUpdateResults)->isChecked());
}

// Exit stores the options; the window's end after it stores them again only
// when an option changed since (a settings file emptied after Exit shows
// whether it was saved again).
TEST_F(MainWindow, OptionsStoredAtExitAreStoredAgainOnlyWhenChanged) {
    const std::filesystem::path file = platform::iniPathForKey(platform::kWindowOptionsKey);
    for (const bool changedAfterExit : {false, true}) {
        SCOPED_TRACE(changedAfterExit ? "changed after Exit" : "unchanged");
        window->close();
        ASSERT_EQ(platform::WindowOptions().readString("MainForm", "AutoUpdateResults"), "1");
        writeWholeFile(file, "");
        QAction& autoUpdate = *window->action(MainAction::ConfigAutoUpdateResults);
        if (changedAfterExit) autoUpdate.toggle();
        const std::string stored = changedAfterExit ? (autoUpdate.isChecked() ? "1" : "0") : "";
        window.reset();
        EXPECT_EQ(platform::WindowOptions().readString("MainForm", "AutoUpdateResults"), stored);
        writeWholeFile(file, "");
        window = std::make_unique<TMainForm>(std::make_unique<ListedDatabase>(), run);
    }
}

TEST_F(MainWindow, CommandsWithoutTheirDialogSayNotYetAndPluggedOnesRun) {
    ScriptedUserPrompt prompt;
    window->action(MainAction::FileNew)->trigger();
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Esta función aún no está implementada."});
    int runs = 0;
    window->setCommand(MainAction::FileOrganizer, [&runs] { ++runs; });
    window->action(MainAction::FileOrganizer)->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindow, ChooserCancelledOpensNothing) {
    ScriptedModalRunner modals;
    modals.result<TFormOpenStudy>(platform::ModalResult::Cancel);
    window->FileOpenExecute();
    EXPECT_EQ(modals.shown(), std::vector<std::string>{"TFormOpenStudy"});
    EXPECT_EQ(window->activeChild(), nullptr);
}

TEST_F(MainWindow, RecorderEventsAddedRefillAndShowTheEventsPage) {
    AnalysableStudy fixture;
    TMDIChild& child = window->openStudyWindow(fixture.study, nullptr);
    window->recorderEventsDumped(platform::ModalResult::No);
    EXPECT_FALSE(child.isViewVisible(StudyView::Events));
    window->recorderEventsDumped(platform::ModalResult::Yes);
    EXPECT_TRUE(child.isViewVisible(StudyView::Events));
    closeStudyWindows();
}

namespace {

// A database whose folder stopped answering: closing a study waits on it and
// its saves are refused. What the options file holds at that moment is what
// a bounded end would leave.
class HungDatabase : public ListedDatabase {
public:
    explicit HungDatabase(bool& toolbarShownAtTheWait) : shownAtTheWait(toolbarShownAtTheWait) {}
    void closeStudy(THolterStudy* study) override {
        ListedDatabase::closeStudy(study);
        shownAtTheWait = platform::WindowOptions().readBool("MainForm", "ShowToolbar", true);
        throw platform::EFolderUnreachable("/db");
    }

private:
    bool& shownAtTheWait;
};

}  // namespace

// Exit, or the end after a loss, while the database's folder does not
// answer: the options, kept on this computer's own disk, are stored before
// anything waits on the folder. At Exit the study whose save on the way out
// was refused is named to the user, in one warning with why (the folder did
// not answer: no "try again" for what is gone), never only logged.
TEST(MainWindowExit, OptionsFirstThenWhatTheWayOutCouldNotSaveIsTold) {
    for (const bool byExit : {true, false}) {
        SCOPED_TRACE(byExit ? "Exit" : "the window destroyed after its loop ended");
        const TempFolder temp;
        const ScopedEnv config{"RERIDAVO_CONFIG_DIR", temp.path().string()};
        ScriptedRun run;
        ScriptedUserPrompt prompt;
        const platform::unsavedWork::Keeping keeping;
        bool toolbarShownAtTheWait = true;
        auto window =
            std::make_unique<TMainForm>(std::make_unique<HungDatabase>(toolbarShownAtTheWait), run);
        AnalysableStudy fixture;
        fixture.study.id = 7;
        window->openStudyWindow(fixture.study, nullptr);
        window->toolbar()->hide();
        if (byExit) {
            window->close();
            EXPECT_EQ(prompt.texts(),
                      std::vector<std::string>{
                          "Al cerrar no se pudo guardar:\n- el estudio número 7\n\nLa carpeta "
                          "de la base de estudios\n/db\nno respondió a tiempo: esos cambios no "
                          "se escribieron allí y se perdieron."});
        }
        window.reset();
        EXPECT_FALSE(toolbarShownAtTheWait);
        // Kept for the program's end to tell.
        EXPECT_EQ(platform::unsavedWork::takeAll().size(), byExit ? 0U : 1U);
    }
}

namespace {

// A database whose folder stopped answering while a study was being opened:
// at the open itself, or, for an acquired study the user chose to process,
// at the processing road's first write.
class OpenRefusingDatabase : public ListedDatabase {
public:
    explicit OpenRefusingDatabase(bool refuseTheOpen) : refuseTheOpen(refuseTheOpen) {
        acquired.id = 7;
        acquired.status = THolterStudy::ACQUIRED_STUDY;
    }
    THolterStudy* openStudy(int) override {
        if (refuseTheOpen) throw platform::EFolderUnreachable("/db");
        return &acquired;
    }
    int createSignalFile(THolterStudy*) override { throw platform::EFolderUnreachable("/db"); }

private:
    bool refuseTheOpen;
    THolterStudy acquired;
};

struct RefusedOpen {
    const char* name;
    bool refuseTheOpen;
    // What the box says was kept.
    const char* kept;
};

}  // namespace

// An open of a study that its database folder refused tells what the open
// did: a plain open opened nothing and processed nothing; an open that went
// on to process the study, at the user's word, tells the processing's own.
TEST(MainWindowOpen, ARefusedOpenTellsWhatTheOpenDid) {
    const RefusedOpen rows[] = {
        {"the open refused", true,
         "El estudio no se abrió: se conserva como se guardó la última vez."},
        {"the processing after the open refused", false,
         "El estudio se conserva como estaba antes de procesarlo; podrá procesarlo de nuevo."},
    };
    for (const RefusedOpen& row : rows) {
        SCOPED_TRACE(row.name);
        const TempFolder temp;
        const ScopedEnv config{"RERIDAVO_CONFIG_DIR", temp.path().string()};
        ScriptedRun run;
        ScriptedUserPrompt prompt;
        if (!row.refuseTheOpen) prompt.answer(platform::PromptAnswer::Yes);  // process now
        TMainForm window(std::make_unique<OpenRefusingDatabase>(row.refuseTheOpen), run);
        window.openStudyNumber(7);
        ASSERT_FALSE(prompt.messages().empty());
        const ScriptedUserPrompt::Message& told = prompt.messages().back();
        EXPECT_EQ(told.kind, ScriptedUserPrompt::Kind::Error);
        EXPECT_EQ(told.text, platform::folderLossText::unreachable("/db") + "\n\n" + row.kept);
        EXPECT_EQ(window.activeChild(), nullptr);
    }
}
