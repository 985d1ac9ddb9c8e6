// The program: one instance per user, one program per study database, the
// main window in the user's language. A start that the database's hold
// refuses and every exception that ends the run (shown first) end with exit
// code 1, so that a script tells them from a run that worked. So does a run
// that finds, while idle or waiting on a dialog, that it no longer holds the
// database folder: the dialogs close, the loss is told once and the program
// ends without writing there. SIGTERM, SIGHUP and SIGINT
// (a logout, a shutdown, Ctrl+C) end it as a close with no one to answer
// would: the options are stored and what changed in the open studies is
// saved as far as the database folder takes it within the bound, then
// nothing more is written, the database is let go, and it dies of the
// signal; its windows are hidden as the signal comes, and a start meanwhile
// is told that it is closing. Once its window is closed, or a signal came, the process is gone
// within 5 s, whatever a database folder that stopped answering holds up
// (platform/end/BoundedEnd.h, platform/end/EndSignals.h).
#include <QApplication>
#include <QLocale>
#include <memory>

#include "app/dialogs/StudyFileNoticeText.h"
#include "app/dialogs/TReportDialogs.h"
#include "app/dialogs/TReviewDialogs.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/roads/TStudyRunDialogs.h"
#include "app/shell/FolderLossEnding.h"
#include "app/shell/ReportPages.h"
#include "app/shell/ReviewPages.h"
#include "app/shell/TDialogCommands.h"
#include "app/shell/THoldAnswerWait.h"
#include "app/shell/THoldWaitNotice.h"
#include "app/shell/THoldWatch.h"
#include "app/shell/TLeftStudySweep.h"
#include "app/shell/TMainForm.h"
#include "app/shell/TProgramEnding.h"
#include "app/shell/TScreenshots.h"
#include "app/shell/TSingleInstance.h"
#include "app/shell/TStartWindow.h"
#include "app/shell/TStartup.h"
#include "app/shell/TUnattendedPrompt.h"
#include "app/shell/UnsavedWorkNotice.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/end/BoundedEnd.h"
#include "platform/end/EndSignals.h"
#include "platform/end/UnsavedWork.h"
#include "platform/files/Folders.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/GuardedApplication.h"
#include "platform/qt/loss/FolderLossTeller.h"
#include "platform/qt/loss/ScopedOpenStudies.h"
#include "platform/qt/wait/BusyPainter.h"
#include "platform/qt/wait/FreedMemoryReturn.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qtcore/LocaleFormat.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

// The hold of the database folder is asked about and told through message
// boxes; a question whose Yes may lose studies answers No to Enter. Its
// waits show a notice inside the start's window that offers Cancelar after
// a few seconds, which gives the start up: told, and the program ends as
// after a refusal.
platform::HoldTalk promptedHoldTalk(THoldWaitNotice& waitNotice, TStartWindow& startWindow) {
    platform::HoldTalk talk;
    talk.confirm = [&waitNotice](const std::string& question) {
        waitNotice.end();
        platform::PromptLook look = platform::attention(platform::PromptIcon::Warning);
        look.noByDefault = true;
        return platform::userPrompt().askYesNo(question, look);
    };
    talk.tell = [&waitNotice](const std::string& refusal) {
        waitNotice.end();
        platform::userPrompt().warning(refusal);
    };
    talk.waiting = [&waitNotice, &startWindow](const std::string& notice) {
        startWindow.passed();
        waitNotice.show(notice, startWindow.shown());
    };
    // The start is an operation of this thread, given up as any other.
    waitNotice.offerCancel([] { platform::heldFolders::WriteOperation::cancel(); });
    return talk;
}

// While the hold is taken, each slice of its waits shows the start's
// window, the end of each once it is due, and serves the window system
// with the wait cursor up, as the program's waits do (THoldAnswerWait).
class StartSlices {
public:
    StartSlices(THoldWaitNotice& waitNotice, TStartWindow& startWindow) {
        platform::heldFolders::setSliceWatcher([&waitNotice, &startWindow](bool over) {
            startWindow.passed(!over);
            waitNotice.serveUntold(over);
        });
    }
    ~StartSlices() { platform::heldFolders::setSliceWatcher({}); }
    StartSlices(const StartSlices&) = delete;
    StartSlices& operator=(const StartSlices&) = delete;
};

// Every few seconds; tests that run the program set a shorter look.
std::chrono::milliseconds holdCheckInterval() {
    const std::optional<int> set =
        platform::parseInt(qtText::toStdString(qEnvironmentVariable("RERIDAVO_HOLD_CHECK_MS")));
    return set && *set > 0 ? std::chrono::milliseconds(*set) : THoldWatch::kInterval;
}

int runMainWindow(QApplication& application, const platform::DatabaseHold& hold,
                  const std::filesystem::path& folder, TSingleInstance& instance,
                  TStartWindow& startWindow) {
    auto database = std::make_unique<TRawFileHolterDatabase>();
    TRawFileHolterDatabase& ownDatabase = *database;
    TStartup::chooseLanguage(ownDatabase, qtText::toStdString(QLocale().name()));
    registerReviewPages(TStudyPageRegistry::instance());
    TReportDialogs reportDialogs(ownDatabase);
    registerReportPages(TStudyPageRegistry::instance(), ownDatabase, reportDialogs);
    TStudyRunDialogs studyRun(ownDatabase);
    TMainForm window(std::move(database), studyRun);
    studyRun.setMainWindow(&window);
    reportDialogs.reportMaker().studyWindowStrip = [&window](const THolterStudy& study) {
        return window.reportStripOf(study);
    };
    TDialogCommands::plugInto(window, ownDatabase);
    TReviewDialogs reviewDialogs(&window);
    const ScopedReviewDialogs reviewDialogsInUse(reviewDialogs);
    window.showMaximized();
    startWindow.closeOnceShown(window);
    // Told once the window is up, before any study is opened.
    const std::string tables = studyFileNoticeText::databaseMessage(ownDatabase.takeTableNotices());
    if (!tables.empty()) platform::userPrompt().warning(tables);
    TScreenshots::instance().start(QApplication::arguments(), window);
    // The program ends without writing there: the study windows close with
    // the main window, and what they had not saved is lost.
    const platform::ScopedOpenStudies studies([&window] { return window.unsavedChanges(); });
    // A signal hides the windows and has the options stored and the
    // studies' changes saved on the window's thread before writes end.
    const TProgramEnding ending(window, instance);
    const THoldWatch watch([&hold] { return hold.stillHeld(); },
                           {[&folder] { folderLossEnding::closeOpenDialogs(folder); },
                            [&folder] { folderLossEnding::tell(folder); }},
                           holdCheckInterval());
    const TLeftStudySweep sweep(ownDatabase, holdCheckInterval());
    const int code = application.exec();
    // A start from now on is told that this program is closing.
    instance.markEnding();
    // What ends with the window (the studies closed, the hold's renewal and
    // let-go) may wait on a folder that stopped answering.
    platform::boundedEnd::arm(code);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const platform::EndSignals endSignals;
    platform::GuardedApplication application(argc, argv);
    TUnattendedPrompt unattended;
    std::unique_ptr<platform::ScopedUserPrompt> scope;
    if (!qEnvironmentVariableIsEmpty("RERIDAVO_UNATTENDED"))
        scope = std::make_unique<platform::ScopedUserPrompt>(unattended);
    TSingleInstance instance;
    if (instance.anotherRunning()) {
        platform::applyLocaleLanguage();
        platform::userPrompt().information(
            instance.anotherEnding()
                ? platform::translate("Reridavo Zuvoru se está cerrando en este equipo: espere a "
                                      "que termine y vuelva a abrirlo.")
                : platform::translate("Reridavo Zuvoru ya se está ejecutando en este equipo."));
        return 0;
    }
    platform::applyUserLocale();
    // The texts about the hold, before the database's own language is known.
    platform::applyLocaleLanguage();
    std::unique_ptr<platform::DatabaseHold> hold;
    const std::filesystem::path folder = platform::databaseFolder();
    // Up from the start's first second until the main window is shown.
    TStartWindow startWindow(scope != nullptr);
    try {
        THoldWaitNotice waitNotice(scope != nullptr);
        const StartSlices slices(waitNotice, startWindow);
        hold = platform::takeDatabaseHold(folder, TRawFileHolterDatabase::kDatabaseFiles,
                                          promptedHoldTalk(waitNotice, startWindow));
        waitNotice.end();
    } catch (const EHolterError& error) {
        platform::userPrompt().error(error.what());
        return 1;
    }
    if (!hold) return 1;
    // Once a loss is told, every event loop ends, the dialogs' first.
    const platform::folderLossTeller::ScopedRun run([] { QApplication::exit(1); });
    const platform::unsavedWork::Keeping unsaved;
    // A write that waits for the hold's answer keeps the windows painted.
    const THoldAnswerWait answerWait(scope != nullptr, [&startWindow] { startWindow.passed(); });
    // What long work freed is the system's again once it ends.
    platform::FreedMemoryReturn freedMemoryReturn;
    // Long work of the window's thread (an archive, a study read in many
    // calls) keeps the windows painted too, and is told to the return.
    const platform::BusyPainter busyPainter([&freedMemoryReturn, &startWindow] {
        freedMemoryReturn.workedLong();
        startWindow.passed();
    });
    try {
        const int code = runMainWindow(application, *hold, folder, instance, startWindow);
        // What the saves of the windows as they went could not save.
        unsavedWorkNotice::tell();
        return code;
    } catch (const std::exception& error) {
        platform::userPrompt().error(TStartup::failureText(error));
    } catch (...) {
        platform::userPrompt().error("");
    }
    platform::boundedEnd::arm(1);
    return 1;
}
