#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/dialogs/TFormStudyData.h"
#include "app/dialogs/TReportDialogs.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/ReportPages.h"
#include "app/shell/StudyDataCommand.h"
#include "app/shell/TMainForm.h"
#include "app/shell/TProgramEnding.h"
#include "app/shell/TSingleInstance.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/TBeatClassification.h"
#include "model/THolterStudy.h"
#include "platform/Log.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/end/UnsavedWork.h"
#include "platform/files/AtomicFile.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/loss/ScopedOpenStudies.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WindowOptions.h"
#include "platform/qtcore/QtText.h"
#include "platform/refusals/FolderLossText.h"
#include "report/TFrameConclusionView.h"
#include "report/TFrameRichEdit.h"
#include "support/AppFixtures.h"
#include "support/qt/ScriptedModalRunner.h"
#include "support/qt/ScriptedUserPrompt.h"
#include "tests/support/Gate.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/ScopedFileSizeLimit.h"

namespace {

namespace fs = std::filesystem;
using platform::PromptAnswer;

// The file's identity: a save replaces it (a new inode), so an equal one was
// not written.
ino_t inodeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Answers the box after a refused save from a script, and makes the folder
// answer again first when the answer is to try again.
class RetryPrompt : public ScriptedUserPrompt {
public:
    explicit RetryPrompt(LosableFolder& folder) : folder(folder) {}
    PromptAnswer askRetryOrDiscard(const std::string& text, const std::string& discard,
                                   const platform::PromptLook& look) override {
        discardCaptions.push_back(discard);
        const PromptAnswer answer = askYesNoCancel(text, look);
        if (answer == PromptAnswer::Yes) folder.answerAgain();
        return answer;
    }
    std::vector<std::string> discardCaptions;

private:
    LosableFolder& folder;
};

// The main window over a database of two processed studies whose folder can
// stop answering, be lost or fill up.
class ClosingSave : public ::testing::Test {
protected:
    ClosingSave() {
        numbers = {data.addStudy(THolterStudy::PROCESSED_STUDY, 5),
                   data.addStudy(THolterStudy::PROCESSED_STUDY, 5)};
        for (const int number : numbers) classFiles.push_back(data.file(number, "class"));
        // The report defaults are on the disk, as after the program's first run.
        data.db->saveChanges(nullptr);
        window = std::make_unique<TMainForm>(std::move(data.db), run);
    }

    TMDIChild& open(int number) {
        return window->openStudyWindow(*window->database().openStudy(number), nullptr);
    }
    // A change the study keeps until it closes: a new beat class.
    static void change(TMDIChild& child) { child.study()->classification->newClass(); }
    // Closes the study window; whether it closed.
    bool close(TMDIChild& child) {
        const bool closed = child.parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return closed;
    }
    int windowsOpen() const { return static_cast<int>(window->mdiArea()->subWindowList().size()); }

    TempDatabase data;
    const fs::path folder = data.db->databaseFolder();
    LosableFolder held{folder};
    const platform::folderLossTeller::ScopedRun lossRun;
    const platform::unsavedWork::Keeping keeping;
    RetryPrompt prompt{held};
    ScriptedRun run;
    std::vector<int> numbers;
    std::vector<fs::path> classFiles;
    std::unique_ptr<TMainForm> window;
    // As the program names them when the folder is lost.
    const platform::ScopedOpenStudies studies{[this] { return window->unsavedChanges(); }};
};

// Only what changed is written at a close: a study closed as it was opened
// writes nothing (a folder that does not answer is not even asked), one
// with a change writes its class file and nothing is told.
TEST_F(ClosingSave, OnlyWhatChangedIsWrittenAtAClose) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "a class made" : "nothing changed");
        const ino_t before = inodeOf(classFiles[0]);
        TMDIChild& child = open(numbers[0]);
        if (changed)
            change(child);
        else
            held.fallSilentAfter(0);
        EXPECT_TRUE(close(child));
        EXPECT_EQ(windowsOpen(), 0);
        EXPECT_EQ(inodeOf(classFiles[0]) != before, changed);
        EXPECT_TRUE(prompt.texts().empty());
        held.answerAgain();
    }
}

// A close whose save is refused (the folder does not answer, the drive is
// full) closes nothing and asks once: Cancelar keeps the window open with
// its change and writes nothing; Reintentar, the folder answering again,
// saves and closes; "Cerrar sin guardar", only that word, closes and
// forgets the change.
TEST_F(ClosingSave, ARefusedSaveKeepsTheStudyOpenUntilTheUserSays) {
    const struct {
        const char* name;
        bool driveFull;
        PromptAnswer answer;
        bool closes;
        bool written;
    } cases[] = {
        {"not answering, cancelled", false, PromptAnswer::Cancel, false, false},
        {"not answering, tried again", false, PromptAnswer::Yes, true, true},
        {"not answering, closed without saving", false, PromptAnswer::No, true, false},
        {"drive full, cancelled", true, PromptAnswer::Cancel, false, false},
        {"drive full, closed without saving", true, PromptAnswer::No, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ino_t before = inodeOf(classFiles[0]);
        TMDIChild& child = open(numbers[0]);
        change(child);
        const std::string caption = qtText::toStdString(child.windowTitle());
        const std::size_t told = prompt.messages().size();
        prompt.answer(c.answer);
        bool closed = false;
        {
            const std::unique_ptr<ScopedFileSizeLimit> full =
                c.driveFull ? std::make_unique<ScopedFileSizeLimit>(1) : nullptr;
            if (!c.driveFull) held.fallSilentAfter(0);
            closed = close(child);
        }
        held.answerAgain();
        ASSERT_EQ(prompt.messages().size(), told + 1);
        const std::string& text = prompt.messages().back().text;
        EXPECT_TRUE(text.starts_with("No se pudieron guardar estos cambios:\n\n" + caption +
                                     "\n- las clases de latidos (" +
                                     classFiles[0].filename().string() + ")\n\n"))
            << text;
        EXPECT_TRUE(
            text.ends_with("El estudio sigue abierto con sus cambios. Puede volver a "
                           "intentarlo, o cerrarlo sin guardar y perder esos cambios."))
            << text;
        EXPECT_EQ(prompt.discardCaptions.back(), "Cerrar sin guardar");
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(inodeOf(classFiles[0]) != before, c.written);
        if (closed) continue;
        EXPECT_EQ(windowsOpen(), 1);
        EXPECT_EQ(window->unsavedChanges().size(), 1U) << "the change is kept";
        // Once the folder takes it, the same close saves it.
        EXPECT_TRUE(close(child));
        EXPECT_NE(inodeOf(classFiles[0]), before);
    }
}

// Exit with two changed studies while the folder does not answer: one box
// for both, each study named with what it keeps; Cancelar keeps the program
// and both windows; Reintentar saves both and the program closes.
TEST_F(ClosingSave, ExitAsksOnceForEveryOpenStudy) {
    std::vector<std::string> captions;
    for (const int number : numbers) {
        TMDIChild& child = open(number);
        change(child);
        captions.push_back(qtText::toStdString(child.windowTitle()));
    }
    const ino_t first = inodeOf(classFiles[0]);
    const ino_t second = inodeOf(classFiles[1]);
    held.fallSilentAfter(0);
    prompt.answer(PromptAnswer::Cancel);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(prompt.messages().size(), 1U);
    const std::string& text = prompt.messages().front().text;
    for (std::size_t i = 0; i < numbers.size(); ++i)
        EXPECT_NE(text.find(captions[i] + "\n- las clases de latidos (" +
                            classFiles[i].filename().string() + ")"),
                  std::string::npos)
            << text;
    EXPECT_TRUE(
        text.ends_with("Nada se cerró y los cambios siguen en este programa. Puede volver "
                       "a intentarlo, o salir sin guardar y perder esos cambios."))
        << text;
    EXPECT_EQ(prompt.discardCaptions.back(), "Salir sin guardar");
    EXPECT_EQ(windowsOpen(), 2);
    EXPECT_EQ(inodeOf(classFiles[0]), first);

    prompt.answer(PromptAnswer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(prompt.messages().size(), 2U) << "asked once more, then saved";
    EXPECT_EQ(windowsOpen(), 0);
    EXPECT_NE(inodeOf(classFiles[0]), first);
    EXPECT_NE(inodeOf(classFiles[1]), second);
}

// The folder lost at a close: its one teller tells it, naming the change
// that cannot be saved there, and the program ends; nothing is written and
// nothing more is asked.
TEST_F(ClosingSave, ALossAtACloseIsToldWithTheUnsavedChangesAndEndsTheProgram) {
    TMDIChild& child = open(numbers[0]);
    change(child);
    const ino_t before = inodeOf(classFiles[0]);
    held.lose();
    EXPECT_TRUE(close(child));
    ASSERT_EQ(prompt.messages().size(), 1U);
    EXPECT_EQ(prompt.messages().front().kind, ScriptedUserPrompt::Kind::Error);
    const std::string& text = prompt.messages().front().text;
    EXPECT_NE(text.find("Estos cambios no se guardaron y ya no pueden guardarse allí:\n- las "
                        "clases de latidos (" +
                        classFiles[0].filename().string() + ")"),
              std::string::npos)
        << text;
    EXPECT_TRUE(lossRun.endRequested());
    EXPECT_EQ(inodeOf(classFiles[0]), before);
}

// A signal: the options and the open studies' changes are saved, nobody is
// asked; a folder that does not answer gets nothing, and what was not saved
// is named in the log only: nothing is kept for the window's next pass to
// show in a box while the program ends.
TEST_F(ClosingSave, ASignalSavesWithoutAsking) {
    for (const bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "the folder answers" : "the folder does not answer");
        TMDIChild& child = open(numbers[0]);
        change(child);
        window->toolbar()->setVisible(!answering);
        const ino_t before = inodeOf(classFiles[0]);
        if (!answering) held.fallSilentAfter(0);
        std::vector<platform::LogRecord> logged;
        {
            const platform::LogCapture log;
            window->saveBeforeEnding();
            logged = log.records();
        }
        window->updateActions();
        EXPECT_TRUE(prompt.texts().empty());
        EXPECT_TRUE(platform::unsavedWork::takeAll().empty());
        EXPECT_EQ(platform::WindowOptions().readBool("MainForm", "ShowToolbar", answering),
                  !answering);
        EXPECT_EQ(inodeOf(classFiles[0]) != before, answering);
        const std::string unsaved = "not saved, as the user is told: las clases de latidos (" +
                                    classFiles[0].filename().string() + "): ";
        const bool named = std::any_of(logged.begin(), logged.end(), [&](const auto& record) {
            return record.level == platform::LogLevel::Error && record.text.starts_with(unsaved);
        });
        EXPECT_EQ(named, !answering);
        held.answerAgain();
        EXPECT_TRUE(close(child));
    }
}

// A signal while the window's thread waits on a call the folder does not
// answer (its bound minutes away): the wait ends at once, every window is
// hidden, the instance is marked as ending, and
// the log names the class file as not saved because the folder does not
// answer, not as a folder this program no longer holds.
TEST_F(ClosingSave, ASignalDuringAWaitHidesEveryWindowAndLogsWhatTheFolderDidNotTake) {
    TMDIChild& child = open(numbers[0]);
    change(child);
    window->show();
    const TempFolder runtime;
    const ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    TSingleInstance instance;
    TProgramEnding ending(*window, instance);
    held.answerWithin(kRoutedPatience);
    platform::heldCalls::routeThisThread();
    const platform::LogCapture log;
    const auto gate = std::make_shared<Gate>();
    // The signal comes once the window's wait is told, as its handler and
    // the thread that watches for it would do.
    bool signalled = false;
    platform::heldFolders::setWaitWatcher([&](const fs::path&, bool waiting) {
        if (!waiting || signalled) return;
        signalled = true;
        platform::heldFolders::endWaits();
        std::thread([&ending] { ending.askedBySignal(); }).join();
    });
    EXPECT_THROW(platform::heldCalls::make(classFiles[0],
                                           [gate] {
                                               gate->pass();
                                               return 0;
                                           }),
                 platform::EFolderUnreachable);
    platform::heldFolders::setWaitWatcher({});
    ASSERT_TRUE(signalled);
    const auto allHidden = [] {
        const QWidgetList shown = QApplication::topLevelWidgets();
        return std::none_of(shown.begin(), shown.end(),
                            [](const QWidget* widget) { return widget->isVisible(); });
    };
    ASSERT_TRUE(QTest::qWaitFor(allHidden, 60000));
    // Nothing shows from now on: a box of the road whose wait ended would.
    EXPECT_TRUE(platform::promptsEnded());
    const std::string unsaved = "not saved, as the user is told: las clases de latidos (" +
                                classFiles[0].filename().string() + "): ";
    const auto named = [&] {
        const std::vector<platform::LogRecord> logged = log.records();
        return std::any_of(logged.begin(), logged.end(), [&](const auto& record) {
            return record.text.starts_with(unsaved) &&
                   record.text.find("no respondió a tiempo") != std::string::npos &&
                   record.text.find("se perdieron") != std::string::npos;
        });
    };
    ASSERT_TRUE(QTest::qWaitFor(named, 60000));
    EXPECT_TRUE(TSingleInstance().anotherEnding());
    EXPECT_TRUE(gate->enteredAndLetGo());
    EXPECT_TRUE(abandonedCallsReturned());
    platform::heldCalls::routeNoThread();
    held.answerAgain();
    // What was logged is gone with the program: the study's files do not
    // try it again on their way out (the folder let go by then, they would
    // log it again as a save that may have been left unfinished).
    EXPECT_TRUE(window->database().unsavedChanges(child.study()).empty());
    EXPECT_TRUE(close(child));
    const std::vector<platform::LogRecord> logged = log.records();
    EXPECT_EQ(std::count_if(logged.begin(), logged.end(),
                            [&](const auto& record) { return record.text.starts_with(unsaved); }),
              1);
    for (const platform::LogRecord& record : logged)
        EXPECT_EQ(record.text.find("sin terminar"), std::string::npos) << record.text;
}

// The study data edited (Peso, Observaciones) and accepted while the folder
// does not answer, the save refused at once or given up at the notice's
// Cancelar: nothing is written, and what was not written stays a change of
// the study, as any unsaved edit; the one box says so (nothing written
// there, the changes still in the windows after Cancelar), never that the
// study is kept as last saved. Closing the study or Exit while the
// folder still does not answer asks, naming it (Cancelar keeps the window
// and the edit), and saves it once the folder answers; a signal saves it,
// or names it in the log while the folder does not answer.
TEST_F(ClosingSave, AStudyDataSaveThatWroteNothingLeavesAnUnsavedChange) {
    enum class Then { CloseStudy, Exit, Signal, SignalUnanswered };
    const fs::path studyFile = fs::path(classFiles[0]).replace_extension("study");
    const std::string named = "los datos del estudio (" + studyFile.filename().string() + ")";
    ScriptedModalRunner modals;
    TFormStudyData form(window->database());
    int edits = 0;
    for (const Then then : {Then::CloseStudy, Then::Signal, Then::SignalUnanswered, Then::Exit}) {
        for (const bool givenUp : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(then)) +
                         (givenUp ? ", Cancelar while it waits" : ", refused at once"));
            const std::string comments = "Ejercicio " + std::to_string(++edits);
            modals.script<TFormStudyData>([&comments](TFormStudyData& dialog) {
                dialog.formShow();
                dialog.edPatientWeight->setText("81");
                dialog.memoComments->setPlainText(qtText::toQString(comments));
                dialog.done(1);
                return platform::modalResultOf(dialog.result());
            });
            TMDIChild& child = open(numbers[0]);
            const std::string caption = qtText::toStdString(child.windowTitle());
            bool cancelled = false;
            platform::heldFolders::setWaitWatcher(
                [&](const fs::path&, platform::heldFolders::FolderWait wait) {
                    if (givenUp && wait == platform::heldFolders::Unanswered && !cancelled) {
                        cancelled = true;
                        platform::heldFolders::WriteOperation::cancel();
                    }
                    if (wait == platform::heldFolders::Over) held.answerAgain();
                });
            // Given up, a wait that only a broken test sees end by itself.
            held.fallSilentAfter(0,
                                 givenUp ? std::chrono::minutes(1) : std::chrono::milliseconds(0));
            const std::size_t told = prompt.messages().size();
            EXPECT_FALSE(runStudyDataCommand(window->database(), child.study(), form));
            platform::heldFolders::setWaitWatcher({});
            EXPECT_EQ(cancelled, givenUp);
            EXPECT_EQ(prompt.messages().size(), told + 1) << "the refusal told";
            EXPECT_EQ(prompt.messages().back().text,
                      givenUp ? platform::folderLossText::cancelled(folder)
                              : platform::folderLossText::unreachable(folder));
            EXPECT_EQ(readWholeFile(studyFile).find(comments), std::string::npos);
            EXPECT_EQ(window->unsavedChanges(), std::vector<std::string>{named});

            held.fallSilentAfter(0);
            switch (then) {
                case Then::CloseStudy:
                case Then::Exit: {
                    prompt.answer(PromptAnswer::Cancel);
                    EXPECT_FALSE(then == Then::Exit ? window->close() : close(child));
                    ASSERT_EQ(prompt.messages().size(), told + 2);
                    EXPECT_NE(prompt.messages().back().text.find(caption + "\n- " + named),
                              std::string::npos)
                        << prompt.messages().back().text;
                    EXPECT_EQ(windowsOpen(), 1);
                    EXPECT_EQ(window->unsavedChanges(), std::vector<std::string>{named});
                    // Tried again, the folder answering: saved, and closed.
                    prompt.answer(PromptAnswer::Yes);
                    EXPECT_TRUE(then == Then::Exit ? window->close() : close(child));
                    EXPECT_EQ(windowsOpen(), 0);
                    break;
                }
                case Then::Signal:
                case Then::SignalUnanswered: {
                    if (then == Then::Signal) held.answerAgain();
                    std::vector<platform::LogRecord> logged;
                    {
                        const platform::LogCapture log;
                        window->saveBeforeEnding();
                        logged = log.records();
                    }
                    EXPECT_EQ(prompt.messages().size(), told + 1) << "nothing asked";
                    const bool logsIt =
                        std::any_of(logged.begin(), logged.end(), [&](const auto& record) {
                            return record.text.starts_with(
                                "not saved, as the user is told: " + named + ": ");
                        });
                    EXPECT_EQ(logsIt, then == Then::SignalUnanswered);
                    held.answerAgain();
                    EXPECT_TRUE(close(child));
                    break;
                }
            }
            held.answerAgain();
            EXPECT_EQ(readWholeFile(studyFile).find(comments) != std::string::npos,
                      then != Then::SignalUnanswered);
        }
    }
}

// A reprocessing whose first save, of the study as acquired, the folder
// refuses: the study stays processed, in its window and in its files, also
// once its close has saved what that save did not write.
TEST_F(ClosingSave, ARefusedReprocessingLeavesTheStudyProcessed) {
    TMDIChild& child = open(numbers[0]);
    prompt.answer(PromptAnswer::Yes);
    held.fallSilentAfter(0);
    EXPECT_THROW(window->StudyReprocessExecute(), platform::EFolderUnreachable);
    held.answerAgain();
    EXPECT_EQ(child.study()->status, THolterStudy::PROCESSED_STUDY);
    EXPECT_TRUE(close(child));
    THolterStudy* again = window->database().openStudy(numbers[0]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->status, THolterStudy::PROCESSED_STUDY);
    window->database().closeStudy(again);
}

// The report's pages in the study windows the test opens, for its life.
// How long a test waits for the end's saves at most, in milliseconds: a
// loaded machine's.
constexpr int kPatience = 60000;

class ReportPagesInPlace {
public:
    explicit ReportPagesInPlace(THolterDatabase& database) : dialogs(database) {
        registerReportPages(TStudyPageRegistry::instance(), database, dialogs);
    }
    ~ReportPagesInPlace() {
        for (const StudyView view : {StudyView::Report, StudyView::Conclusion, StudyView::DataView})
            TStudyPageRegistry::instance().remove(view);
    }
    ReportPagesInPlace(const ReportPagesInPlace&) = delete;
    ReportPagesInPlace& operator=(const ReportPagesInPlace&) = delete;

private:
    TReportDialogs dialogs;
};

// A conclusion typed and not saved, then a signal: nobody is asked, and the
// conclusion is saved with the study as Exit's Yes saves it, so that the
// study opened again shows it; a folder that does not answer gets nothing,
// and the log names the conclusion as not saved.
TEST_F(ClosingSave, ASignalSavesTheConclusionTypedWithoutAsking) {
    const ReportPagesInPlace reportPages(window->database());
    const TempFolder runtime;
    const ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    TSingleInstance instance;
    for (const bool answering : {true, false}) {
        SCOPED_TRACE(answering ? "the folder answers" : "the folder does not answer");
        const std::string typed = answering ? "Ritmo sinusal" : "Sin pausas";
        TMDIChild& child = open(numbers[0]);
        window->show();
        child.showView(StudyView::Conclusion);
        QTextEdit& editor =
            *child.findChild<TFrameConclusionView*>()->frmConclusionEdit->richEditText;
        QTest::keyClicks(&editor, qtText::toQString(typed));
        if (!answering) held.fallSilentAfter(0);
        const platform::LogCapture log;
        {
            TProgramEnding ending(*window, instance);
            std::thread([&ending] { ending.askedBySignal(); }).join();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kPatience));
        }
        const fs::path studyFile = fs::path(classFiles[0]).replace_extension("study");
        const std::string unsaved = "not saved, as the user is told: la conclusión del informe (" +
                                    studyFile.filename().string() + "): ";
        const auto named = [&] {
            const std::vector<platform::LogRecord> logged = log.records();
            return std::any_of(logged.begin(), logged.end(), [&](const auto& record) {
                return record.text.starts_with(unsaved);
            });
        };
        const auto stored = [&] {
            return readWholeFile(studyFile).find(typed) != std::string::npos;
        };
        ASSERT_TRUE(QTest::qWaitFor(answering ? std::function<bool()>(stored) : named, kPatience));
        EXPECT_EQ(named(), !answering);
        EXPECT_EQ(stored(), answering);
        EXPECT_TRUE(prompt.texts().empty());
        held.answerAgain();
        EXPECT_TRUE(close(child));
        THolterStudy* again = window->database().openStudy(numbers[0]);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->studyData["conclusion"].find(typed) != std::string::npos, answering);
        window->database().closeStudy(again);
    }
}

// A signal while a road works on the folder (a restore, an import: its
// write operation in force), the window's thread coming to the end's saves
// in a loop of events inside the road (a dialog's): the road's next write is
// refused as the end's, and the saves, an operation of their own, write the
// study's edit.
TEST_F(ClosingSave, ASignalDuringARoadStopsItAndSavesTheEdit) {
    TMDIChild& child = open(numbers[0]);
    change(child);
    const ino_t before = inodeOf(classFiles[0]);
    const TempFolder runtime;
    const ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.path().string());
    TSingleInstance instance;
    TProgramEnding ending(*window, instance);
    const fs::path roadFile = classFiles[0].parent_path() / "ROAD";
    {
        const platform::heldFolders::WriteOperation road;
        platform::writeFileAtomically(roadFile, "begun");
        platform::heldFolders::endWaits();
        std::thread([&ending] { ending.askedBySignal(); }).join();
        EXPECT_THROW(platform::writeFileAtomically(roadFile, "after the signal"),
                     platform::EFolderNotHeld);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inodeOf(classFiles[0]) != before; }, kPatience));
    }
    EXPECT_EQ(readWholeFile(roadFile), "begun");
    EXPECT_TRUE(prompt.texts().empty());
    EXPECT_TRUE(close(child));
}

}  // namespace
