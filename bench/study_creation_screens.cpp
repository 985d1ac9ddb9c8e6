// Runs the program's main window over a study database and takes a recording
// from each origin through the study-creation commands, the way a user would
// press the buttons: the simulated USB recorder, a memory card folder, a
// current-format file and a 2.xx file (the folders make-recordings writes).
// Every dialog is shown, photographed (PNG) and then driven; the study
// window is photographed after each road, closed and opened again from the
// study number. Run under Xvfb with RERIDAVO_DATA_DIR and RERIDAVO_CONFIG_DIR
// pointing at an empty folder.
// Usage: study_creation_screens <out folder> <recordings folder>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/dialogs/TFormAcquire.h"
#include "app/dialogs/TFormImport.h"
#include "app/dialogs/TFormImportLegacy.h"
#include "app/dialogs/TFormPreProcess.h"
#include "app/dialogs/TFormProcess.h"
#include "app/dialogs/TFormStudyData.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/roads/TStudyRunDialogs.h"
#include "app/shell/ReviewPages.h"
#include "app/shell/TDialogCommands.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainActions.h"
#include "app/shell/TMainForm.h"
#include "app/shell/TStartup.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "platform/files/Folders.h"
#include "platform/hold/TakeDatabaseHold.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qtcore/LocaleFormat.h"
#include "platform/qtcore/LocaleLanguage.h"
#include "storage/TRawFileHolterDatabase.h"

namespace {

namespace fs = std::filesystem;

fs::path outFolder;
// Counts over the whole run, not per road, so the numbers at the front of the file names give the
// order in which the pictures were taken.
int shot = 0;

// Pending events are handled first so that layout and painting asked for just before the call show
// in the picture. main() must have set outFolder by then.
void photograph(QWidget& widget, const std::string& name) {
    QCoreApplication::processEvents();
    const std::string file = std::to_string(++shot) + "-" + name + ".png";
    widget.grab().save(QString::fromStdString((outFolder / file).string()));
    std::printf("wrote %s\n", file.c_str());
}

// Handles events between checks, so work that depends on the event loop goes on during the wait.
// The condition is tested first, so one already met returns at once; otherwise the call lasts
// until it holds.
void waitFor(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Answers every box with Yes (or OK) and every folder dialog with the next folder.
class Answers : public platform::IUserPrompt {
public:
    // Set by road() before it triggers a command; chooseFolder() gives this same folder at each
    // call until the next road replaces it.
    std::string folder;
    void information(const std::string& text, const platform::PromptLook&) override {
        log("information", text);
    }
    void warning(const std::string& text, const platform::PromptLook&) override {
        log("warning", text);
    }
    void error(const std::string& text, const platform::PromptLook&) override {
        log("error", text);
    }
    bool askYesNo(const std::string& text, const platform::PromptLook&) override {
        // The comma operator logs the question first and then returns true.
        return log("question", text), true;
    }
    platform::PromptAnswer askYesNoCancel(const std::string& text,
                                          const platform::PromptLook&) override {
        log("question", text);
        return platform::PromptAnswer::Yes;
    }
    bool askOkCancel(const std::string& text, const platform::PromptLook&) override {
        return log("question", text), true;
    }
    // An empty optional means that no file was chosen, so both file dialogs behave as if
    // cancelled.
    std::optional<std::string> openFile(const platform::FileDialogRequest&) override { return {}; }
    std::optional<std::string> saveFile(const platform::FileDialogRequest&) override { return {}; }
    std::optional<std::string> chooseFolder(const std::string& title, const std::string&) override {
        log("folder", title);
        return folder;
    }

private:
    static void log(const char* kind, const std::string& text) {
        std::printf("%s: %s\n", kind, text.c_str());
    }
};

// Shows each dialog, photographs it and presses its buttons.
class Hands : public platform::IModalRunner {
public:
    // Stands in for the modal loop: the dialog is only shown, never executed, and drive() calls
    // its button handlers directly. The study data dialog gets no second picture here because
    // done() has already hidden it; studyData() photographs the filled form itself.
    platform::ModalResult run(QDialog& dialog) override {
        dialog.show();
        // The class name serves both as the picture's name and as the key drive() selects on. A
        // dialog class that is renamed would drop to the fallback answer at the end of drive().
        const std::string name = dialog.metaObject()->className();
        photograph(dialog, name);
        const platform::ModalResult result = drive(name, dialog);
        if (name != "TFormStudyData") photograph(dialog, name + "-done");
        dialog.hide();
        return result;
    }

private:
    static platform::ModalResult drive(const std::string& name, QDialog& dialog) {
        if (name == "TFormStudyData") return studyData(static_cast<TFormStudyData&>(dialog));
        if (name == "TFormAcquire") {
            auto& form = static_cast<TFormAcquire&>(dialog);
            form.FormShow();
            form.btStartClick();
            // The acquisition goes on after the click has returned, so the result is read only
            // once the form reports the end.
            waitFor([&form] { return form.isAcquisitionEnded(); });
            return platform::modalResultOf(form.result());
        }
        if (name == "TFormPreProcess") {
            auto& form = static_cast<TFormPreProcess&>(dialog);
            form.FormShow();
            form.btStartClick();
            form.btContinueClick();
            return platform::modalResultOf(form.result());
        }
        if (name == "TFormProcess") {
            auto& form = static_cast<TFormProcess&>(dialog);
            form.FormShow();
            form.btStartClick();
            return platform::modalResultOf(form.result());
        }
        if (name == "TFormImport" || name == "TFormImportLegacy") {
            // Both import dialogs are driven through their common base, which holds the list and
            // the two buttons used here.
            auto& form = static_cast<TRecordingListForm&>(dialog);
            form.btSearchClick();
            photograph(form, name + "-listed");
            // Only the first recording listed is imported, so the chosen folder must yield at
            // least one.
            form.fileList->topLevelItem(0)->setSelected(true);
            form.btImportClick();
            // The answer is fixed and says nothing of how the import went; road() looks in the
            // database for the study instead.
            return platform::ModalResult::Cancel;
        }
        // exec() readies the three dialogs above; here FormShow does.
        // Connection prompt, recorder events and erase, ST measurement.
        return name == "TFormConnectRecorder" ? platform::ModalResult::Ok
                                              : platform::ModalResult::No;
    }

    // The picture must come before done(), which stores the result and hides the dialog. The
    // result is then read back from the form, as for the other dialogs.
    static platform::ModalResult studyData(TFormStudyData& form) {
        form.edName->setText(QStringLiteral("Ana"));
        form.edSurname->setText(QStringLiteral("Prueba"));
        photograph(form, "TFormStudyData-filled");
        form.done(platform::dialogCode(platform::ModalResult::Ok));
        return platform::modalResultOf(form.result());
    }
};

// Closed windows go at once, before the database they close their study in.
void closeStudyWindows(TMainForm& window) {
    window.mdiArea()->closeAllSubWindows();
    // Deferred deletions normally wait for control to return to the event loop, and main() never
    // starts one with exec(). Sending them by type, with no receiver named, carries them out here
    // for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Takes one recording from command to reopened study. The source setting and the folder are put in
// place first, because the command and its dialogs, answered by Hands and Answers, run inside
// trigger(). Both ways of finishing, with the study open or closed, lead to the same picture and
// the same comparison of beat counts.
void road(TMainForm& window, Answers& answers, MainAction command, const std::string& source,
          const std::string& folder) {
    const std::string action = TMainActions::row(command).name;
    std::printf("--- %s %s\n", action.c_str(), source.c_str());
    window.database().writeConfigValue("adquisition/source", source);
    answers.folder = folder;
    window.action(command)->trigger();
    TMDIChild* child = window.activeChild();
    int number = 0;
    if (child == nullptr) {  // imports end with the study closed
        THolterDatabase::StudyData row;
        // The walk keeps the id of the last row, which is taken to be the study just imported:
        // rows 4, 5 and 6 give 6. With no rows the number stays 0.
        for (bool more = window.database().getFirstStudy(row); more;
             more = window.database().getNextStudy(row))
            number = row.id;
        window.openStudyNumber(number);
        child = window.activeChild();
    }
    // Without a study window the road ends here, with no picture, and main() goes on to the next
    // one.
    if (child == nullptr) return;
    number = child->study()->id;
    // The id and the beat count are copied out now because child must not be used once
    // closeStudyWindows() has run.
    const int beats = child->study()->beats->getCount();
    photograph(window, action + "-study");
    closeStudyWindows(window);
    window.openStudyNumber(number);
    child = window.activeChild();
    // Equal counts show that the beats were read back from storage as they were; -1 means that the
    // study did not open again.
    std::printf("study %d: %d beats, reopened with %d\n", number, beats,
                child ? child->study()->beats->getCount() : -1);
    // Output to a file or pipe is buffered, so flushing keeps this road's lines even if a later
    // road ends the program abruptly.
    std::fflush(stdout);
    closeStudyWindows(window);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out folder> <recordings folder>\n", argv[0]);
        return 2;
    }
    outFolder = argv[1];
    fs::create_directories(outFolder);
    const fs::path recordings = fs::absolute(argv[2]);
    ::setenv("RERIDAVO_RECORDER", ("sim:" + (recordings / "sim").string()).c_str(), 1);
    ::setenv("RERIDAVO_CARD", (recordings / "card").c_str(), 1);
    QApplication application(argc, argv);
    platform::applyUserLocale();
    platform::applyLocaleLanguage();
    Answers answers;
    // The prompt and the runner are installed before any window exists. Each scope is declared
    // after the object it refers to, so it is undone before that object goes.
    const platform::ScopedUserPrompt prompt(answers);
    Hands hands;
    const platform::ScopedModalRunner runner(hands);
    // The hold is taken before the database is opened and, being declared earlier, is released
    // after the window that owns the database is destroyed.
    const auto hold = platform::takeDatabaseHold(platform::databaseFolder(),
                                                 TRawFileHolterDatabase::kDatabaseFiles,
                                                 platform::HoldTalk::onStandardError());
    if (!hold) return 1;
    auto database = std::make_unique<TRawFileHolterDatabase>();
    // The pointer is moved into the window below and becomes null; this reference still names the
    // same object, for as long as the window lives.
    TRawFileHolterDatabase& ownDatabase = *database;
    TStartup::setBeatLabels();
    registerReviewPages(TStudyPageRegistry::instance());
    TStudyRunDialogs studyRun(ownDatabase);
    TMainForm window(std::move(database), studyRun);
    // The window needs studyRun when it is constructed, and studyRun needs the window, so the
    // second link is made afterwards, before the first road.
    studyRun.setMainWindow(&window);
    TDialogCommands::plugInto(window, ownDatabase);
    window.resize(1280, 800);
    window.show();
    road(window, answers, MainAction::FileNew, "USB", "");
    road(window, answers, MainAction::FileNew, "Memory card", "");
    // The imports take their recordings from the folder passed last, which chooseFolder() hands to
    // the dialog.
    road(window, answers, MainAction::FileImport, "USB", (recordings / "import").string());
    road(window, answers, MainAction::FileImportLegacy, "USB", (recordings / "legacy").string());
    return 0;
}
