#pragma once

#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/dialogs/WriteFailureText.h"
#include "app/roads/TStudyRoads.h"
#include "app/shell/MainAction.h"
#include "app/shell/TClosingSave.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TViewRing.h"
#include "platform/qt/windows/ModalResult.h"
#include "report/HolterReportHost.h"

class QAction;
class QFrame;
class QMenu;
class QMdiArea;
class QProgressBar;
class QTimer;
class QToolBar;
class IStudyRunDialogs;
class TAnalysisSet;
class TFormOpenStudy;
class TFrameHome;
class TLayoutEntry;
class THolterDatabase;
class THolterStudy;

// The main window: the MDI frame in which each open study gets its study
// window, with the command set (actions, menus, toolbar), the start page and
// the analysis progress panel.
//
// It owns the study database (deleted before the window options are stored),
// the study windows and the chooser. The action states come from one update
// pass (updateActions), run by a timer and after every command; the pass
// also starts the automatic results update, which never re-enters and never
// runs while a modal dialog is up; once a refusal of the folder was told (of
// the update, or of a read the user's act made) it is tried again only once
// the folder answers, and told again only after the user's next command: one
// box per act. Commands whose dialogs live elsewhere are plugged in with
// setCommand. No exception leaves a command: each is shown through the
// message service. UI thread only.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // `dialogs` (not owned) runs the steps of the processing road.
    TMainForm(std::unique_ptr<THolterDatabase> database, IStudyRunDialogs& dialogs,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    THolterDatabase& database() const { return *ownDatabase; }
    QAction* action(MainAction command) const;
    // The active study window, or null.
    TMDIChild* activeChild() const;
    // The ECG strip settings of the window showing `study`; defaults when
    // no window shows it.
    report::StudyWindowStrip reportStripOf(const THolterStudy& study) const;
    QMdiArea* mdiArea() const { return area; }
    QWidget* progressPanel() const;
    TFrameHome* home() const { return homePage; }
    QToolBar* toolbar() const { return toolBar; }
    const std::filesystem::path& helpFile() const { return helpFilePath; }
    TFormOpenStudy& chooser() const { return *studyChooser; }
    // The roads from a study to its window, for the study-creation commands.
    TStudyRoads& studyRoads() { return roads; }

    // Plugs in the handler of a command whose dialog another part provides
    // (FileNew, FileOrganizer, StudyData, ConfigECGGain, ...). Without one
    // the command tells that it is not available yet.
    void setCommand(MainAction command, std::function<void()> handler);

    // One pass over every action's enabled and checked state, the start page
    // rule, and the automatic results update.
    void updateActions();

    // Runs the study's analyses behind the centred progress panel; panel,
    // start page and cursor come back on every path. A run refused because
    // the database folder did not answer leaves the pages of results of the
    // study's window saying so (TMDIChild::showResultsUnreadable) until a
    // run reads them, and is thrown for the caller to tell.
    void updateResults(THolterStudy& study);
    // Makes the study's window and hands it the study and its analyses.
    TMDIChild& openStudyWindow(THolterStudy& study, std::unique_ptr<TAnalysisSet> analyses);
    // The study window caption: "Estudio: " name surname " - " date.
    static std::string studyCaption(const THolterStudy& study);

    // What the open studies and the database have not saved, translated
    // ("las clases de latidos (00000001.class)").
    std::vector<std::string> unsavedChanges() const;
    // A signal ends the program: what the study windows hold typed and
    // unsaved (a conclusion) is stored in their studies, memory only, so
    // that hiding the windows asks nothing about it (TMDIChild::keepTypedWork).
    void keepTypedWork();
    // Then the options are stored and what changed, with what was typed, is
    // saved as far as the database folder takes it, asking nothing.
    void saveBeforeEnding();

    // Opens a stored study by its state into its window; errors are shown
    // behind "Error al abrir estudio: ", with what an open keeps (the study
    // as it was saved). A processing the user chose on the way tells its
    // own failure (TStudyRoads::open).
    void openStudyNumber(int number);

    // After the recorder-events dialog of the active study window: with its
    // ModalResult::Yes (events added) the events page is refilled and shown.
    void recorderEventsDumped(platform::ModalResult modalResult);

    // Command handlers (also called by tests).
    void FileOpenExecute();
    void StudyReprocessExecute();
    void StudyRecalcSTExecute();
    void StudyUpdateResultsExecute();
    void ActionNextViewExecute();
    void ActionPreviousViewExecute();
    void HelpAboutExecute();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolbar();
    void createCentralArea();
    void createProgressPanel();
    void readOptions();
    void storeOptions();
    std::vector<TClosingSave::OpenStudy> openStudies() const;
    void connectCommands();
    void addMenuCommand(QMenu& menu, const TLayoutEntry& entry);
    void onCommand(MainAction command, void (TMainForm::*handler)(),
                   writeFailure::Road road = writeFailure::Road::StudyEdit);
    void runCommand(const std::function<void()>& body,
                    writeFailure::Road road = writeFailure::Road::StudyEdit);
    void viewCommand(StudyView view);
    void reportCommand(TMDIChild::Command command);
    void pluggedCommand(MainAction command);
    void helpContents();
    void stepViewRing(TViewRing::Step (*step)(const TViewRing::IsVisible&));
    void placeProgressPanel();
    void autoUpdate(TMDIChild& child);
    void noteRefusalsTold(const TMDIChild& child);
    void analyze(THolterStudy& study);
    TMDIChild* windowOf(const THolterStudy& study) const;
    void setEnabled(MainAction command, bool enabled);

    std::unique_ptr<THolterDatabase> ownDatabase;
    TStudyRoads roads;
    std::map<MainAction, QAction*> commandActions;
    std::map<MainAction, std::function<void()>> commands;
    QMdiArea* area = nullptr;
    TFrameHome* homePage = nullptr;
    QFrame* panelAnalysisProgress = nullptr;
    QProgressBar* analysisProgressBar = nullptr;
    QToolBar* toolBar = nullptr;
    QTimer* updateTimer = nullptr;
    std::unique_ptr<TFormOpenStudy> studyChooser;
    std::filesystem::path helpFilePath;
    bool updating = false;  // an automatic update runs
    // The folder whose refusal was told since the user's last command (of a
    // run, or of a read a click in a page made), empty when none was or it
    // answered again before a run was refused: automatic updates are tried
    // again only once it answers, and their refusals are not told again.
    std::filesystem::path refusalTold;
    // Whether the user gave a run up (the notice's Cancelar) since their
    // last command: no automatic update runs again until they ask.
    bool updateCancelled = false;
    // How many refusals the message service had told when last looked at
    // (platform::toldRefusals).
    unsigned long long refusalsSeen = 0;
    // The options as this window last stored them: Exit stores them, and
    // the window's end stores them again only when they changed since.
    struct StoredOptions {
        bool showToolbar = true;
        bool autoUpdateResults = true;
        bool operator==(const StoredOptions&) const = default;
    };
    std::optional<StoredOptions> storedOptions;
    // What keepTypedWork stored in each study, until the end saves it.
    std::map<const THolterStudy*, std::vector<std::string>> typedWork;
};
