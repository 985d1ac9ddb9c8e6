#include "app/shell/TMainForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <utility>

#include "app/dialogs/TFormOpenStudy.h"
#include "app/dialogs/TStudyDates.h"
#include "app/dialogs/WriteFailureText.h"
#include "app/pages/IEcgStripPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/ActionIcons.h"
#include "app/shell/TAboutBox.h"
#include "app/shell/TAnalysisProgress.h"
#include "app/shell/TFrameHome.h"
#include "app/shell/TMDIChild.h"
#include "app/shell/TMainActions.h"
#include "app/shell/TProgramEnding.h"
#include "app/shell/TStartup.h"
#include "app/shell/TViewRing.h"
#include "app/shell/UnsavedWorkNotice.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteOperation.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/DesktopOpen.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalDialogs.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qt/windows/WindowOptions.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"

namespace {

const char* const kSection = "MainForm";
constexpr int kPanelWidth = 201;
constexpr int kPanelHeight = 47;

// Shows the progress panel for one analysis run and brings the start page
// back on every path where it was shown: over a study window it stays
// hidden.
class ProgressPanelShown {
public:
    ProgressPanelShown(QWidget& panel, QWidget& home)
        : panel(panel), homePage(home), homeShown(!home.isHidden()) {
        homePage.hide();
        panel.show();
        panel.raise();
        panel.repaint();
    }
    ~ProgressPanelShown() {
        panel.hide();
        if (!homeShown) return;
        homePage.show();
        homePage.repaint();
    }
    ProgressPanelShown(const ProgressPanelShown&) = delete;
    ProgressPanelShown& operator=(const ProgressPanelShown&) = delete;

private:
    QWidget& panel;
    QWidget& homePage;
    bool homeShown;
};

std::string valueOr(const THolterStudy::TextMap& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

}  // namespace

TMainForm::TMainForm(std::unique_ptr<THolterDatabase> database, IStudyRunDialogs& dialogs,
                     QWidget* parent)
    : QMainWindow(parent),
      ownDatabase(std::move(database)),
      roads(*ownDatabase, dialogs,
            {[this](THolterStudy& study) { updateResults(study); },
             [this](THolterStudy& study, std::unique_ptr<TAnalysisSet> analyses) {
                 openStudyWindow(study, std::move(analyses));
             }}) {
    createActions();
    createMenus();
    createToolbar();
    createCentralArea();
    createProgressPanel();
    statusBar();
    readOptions();
    connectCommands();
    platform::translateWidgetTree(this);
    QString menuKeys;
    for (const QAction* menu : menuBar()->actions())
        menuKeys += qtText::acceleratorOf(menu->text());
    homePage->setMenuKeys(menuKeys);
    // The chooser translates itself.
    studyChooser = std::make_unique<TFormOpenStudy>(*ownDatabase, this);
    studyChooser->setOrganizer([this] { pluggedCommand(MainAction::FileOrganizer); });
    setWindowTitle(QStringLiteral("Reridavo Zuvoru"));
    helpFilePath = TStartup::helpFile();
    updateTimer = new QTimer(this);
    connect(updateTimer, &QTimer::timeout, this,
            platform::guarded(this, &TMainForm::updateActions));
    updateTimer->start(100);
    connect(area, &QMdiArea::subWindowActivated, this,
            platform::guarded(this, &TMainForm::updateActions));
    updateActions();
}

// The options are stored first (unless Exit stored them as they are): they
// live on this computer's own disk, and what follows may wait on a database
// folder that stopped answering. Then the study windows close (each closes
// its study), then the database goes.
TMainForm::~TMainForm() {
    platform::guardSlot([this] { storeOptions(); });
    updateTimer->stop();
    // Closing one study window activates the next: no update pass may run on
    // studies that are being closed.
    disconnect(area, nullptr, this, nullptr);
    for (QMdiSubWindow* window : area->subWindowList()) delete window;
    studyChooser.reset();
    ownDatabase.reset();
}

void TMainForm::createActions() {
    for (const TCommandRow& command : TMainActions::actions()) {
        auto* action = new QAction(QString::fromUtf8(command.caption), this);
        action->setObjectName(command.name);
        action->setShortcut(QKeySequence(QString::fromUtf8(command.shortcut)));
        action->setToolTip(QString::fromUtf8(command.shortHint));
        action->setStatusTip(QString::fromUtf8(command.longHint));
        action->setIcon(ActionIcons::of(command.action));
        commandActions[command.action] = action;
    }
    for (const TViewCommand& view : TMainActions::viewCommands())
        action(view.action)->setCheckable(true);
    action(MainAction::ActionShowToolbar)->setCheckable(true);
    action(MainAction::ConfigAutoUpdateResults)->setCheckable(true);
    action(MainAction::ConfigAutoUpdateResults)->setChecked(true);
    action(MainAction::HelpIndex)->setEnabled(false);
}

QAction* TMainForm::action(MainAction command) const { return commandActions.at(command); }

void TMainForm::createMenus() {
    for (const TMainActions::Menu& menuRow : TMainActions::menus()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(menuRow.title));
        QMenu* current = menu;
        for (const TLayoutEntry& entry : menuRow.entries) {
            switch (entry.kind) {
                case TLayoutEntry::Kind::Separator:
                    current->addSeparator();
                    break;
                case TLayoutEntry::Kind::Submenu:
                    current = current->addMenu(QString::fromUtf8(entry.caption));
                    current->setStatusTip(QString::fromUtf8(
                        "Importa estudios archivados o grabaciones de otros sistemas"));
                    break;
                case TLayoutEntry::Kind::SubmenuEnd:
                    current = menu;
                    break;
                case TLayoutEntry::Kind::Command:
                    addMenuCommand(*current, entry);
                    break;
            }
        }
    }
}

void TMainForm::addMenuCommand(QMenu& menu, const TLayoutEntry& entry) {
    QAction* shown = action(*entry.action);
    if (entry.caption == nullptr) {
        menu.addAction(shown);
        return;
    }
    // A caption of its own on this menu only: a proxy action.
    auto* proxy = menu.addAction(QString::fromUtf8(entry.caption));
    proxy->setStatusTip(shown->statusTip());
    proxy->setShortcut(shown->shortcut());
    proxy->setShortcutContext(Qt::WidgetShortcut);
    connect(proxy, &QAction::triggered, shown, &QAction::trigger);
    connect(shown, &QAction::changed, proxy,
            [proxy, shown] { proxy->setEnabled(shown->isEnabled()); });
}

void TMainForm::createToolbar() {
    toolBar = addToolBar(QStringLiteral("Barra de herramientas"));
    toolBar->setObjectName("sPanel1");
    toolBar->setMovable(false);
    toolBar->toggleViewAction()->setVisible(false);
    // Images with the short hint as tool tip, as the buttons of 44 by 40.
    toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar->setIconSize(QSize(32, 32));
    setContextMenuPolicy(Qt::NoContextMenu);
    for (const TLayoutEntry& entry : TMainActions::toolbar()) {
        if (entry.kind == TLayoutEntry::Kind::Separator)
            toolBar->addSeparator();
        else
            toolBar->addAction(action(*entry.action));
    }
}

void TMainForm::createCentralArea() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    area = new QMdiArea(central);
    homePage = new TFrameHome(central);
    homePage->bind(action(MainAction::FileNew), action(MainAction::FileOpen),
                   action(MainAction::FileOrganizer), action(MainAction::FileExit));
    layout->addWidget(homePage);
    layout->addWidget(area);
    setCentralWidget(central);
}

void TMainForm::createProgressPanel() {
    panelAnalysisProgress = new QFrame(this);
    panelAnalysisProgress->setObjectName("panelAnalysisProgress");
    panelAnalysisProgress->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panelAnalysisProgress->setAutoFillBackground(true);
    panelAnalysisProgress->resize(kPanelWidth, kPanelHeight);
    auto* label = new QLabel(QStringLiteral("Analizando..."), panelAnalysisProgress);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->move(8, 6);
    analysisProgressBar = new QProgressBar(panelAnalysisProgress);
    analysisProgressBar->setGeometry(8, 24, 185, 16);
    analysisProgressBar->setTextVisible(false);
    panelAnalysisProgress->hide();
}

QWidget* TMainForm::progressPanel() const { return panelAnalysisProgress; }

void TMainForm::readOptions() {
    const platform::WindowOptions options;
    toolBar->setVisible(options.readBool(kSection, "ShowToolbar", true));
    action(MainAction::ConfigAutoUpdateResults)
        ->setChecked(options.readBool(kSection, "AutoUpdateResults", true));
}

// Each store saves the settings file: options stored already are not
// stored again.
void TMainForm::storeOptions() {
    const StoredOptions now{!toolBar->isHidden(),
                            action(MainAction::ConfigAutoUpdateResults)->isChecked()};
    if (storedOptions == now) return;
    platform::WindowOptions options;
    options.writeBool(kSection, "ShowToolbar", now.showToolbar);
    options.writeBool(kSection, "AutoUpdateResults", now.autoUpdateResults);
    storedOptions = now;
}

void TMainForm::onCommand(MainAction command, void (TMainForm::*handler)(),
                          writeFailure::Road road) {
    connect(action(command), &QAction::triggered, this,
            [this, handler, road] { runCommand([this, handler] { (this->*handler)(); }, road); });
}

// A command that writes changes the open study or the settings kept in the
// database: a full drive is told with what that keeps. The user acts again:
// refusals told before are told again.
void TMainForm::runCommand(const std::function<void()>& body, writeFailure::Road road) {
    refusalTold.clear();
    updateCancelled = false;
    refusalsSeen = platform::toldRefusals().count;
    writeFailure::guard(body, road);
    updateActions();
}

void TMainForm::connectCommands() {
    onCommand(MainAction::FileOpen, &TMainForm::FileOpenExecute);
    onCommand(MainAction::StudyReprocess, &TMainForm::StudyReprocessExecute);
    onCommand(MainAction::StudyRecalcST, &TMainForm::StudyRecalcSTExecute);
    onCommand(MainAction::StudyUpdateResults, &TMainForm::StudyUpdateResultsExecute,
              writeFailure::Road::ResultsUpdate);
    onCommand(MainAction::ActionNextView, &TMainForm::ActionNextViewExecute);
    onCommand(MainAction::ActionPreviousView, &TMainForm::ActionPreviousViewExecute);
    onCommand(MainAction::HelpAbout, &TMainForm::HelpAboutExecute);
    onCommand(MainAction::HelpContents, &TMainForm::helpContents);
    onCommand(MainAction::HelpIndex, &TMainForm::helpContents);
    connect(action(MainAction::FileExit), &QAction::triggered, this, &QWidget::close);
    connect(action(MainAction::FileClose), &QAction::triggered, this,
            [this] { runCommand([this] { area->closeActiveSubWindow(); }); });
    connect(action(MainAction::ActionShowToolbar), &QAction::triggered, this, [this](bool checked) {
        toolBar->setVisible(checked);
        updateActions();
    });
    for (const TViewCommand& view : TMainActions::viewCommands()) {
        const StudyView shown = view.view;
        connect(action(view.action), &QAction::triggered, this,
                [this, shown] { runCommand([this, shown] { viewCommand(shown); }); });
    }
    connect(action(MainAction::FileSaveReport), &QAction::triggered, this,
            [this] { runCommand([this] { reportCommand(TMDIChild::Command::SaveReport); }); });
    connect(action(MainAction::FilePrintReport), &QAction::triggered, this,
            [this] { runCommand([this] { reportCommand(TMDIChild::Command::PrintReport); }); });
    for (MainAction plugged :
         {MainAction::FileNew, MainAction::FileOrganizer, MainAction::FileImport,
          MainAction::FileImportLegacy, MainAction::FileCopyAndLoad, MainAction::StudyData,
          MainAction::ConfigAnalysis, MainAction::ConfigInstitutionData,
          MainAction::ConfigRecordingSource, MainAction::ConfigECGGain, MainAction::ConfigECGLeads,
          MainAction::ConfigFilter, MainAction::ConfigColorCode, MainAction::ConfigLanguage,
          MainAction::UtilClearRecorder, MainAction::UtilDumpRecorderEvents}) {
        connect(action(plugged), &QAction::triggered, this,
                [this, plugged] { runCommand([this, plugged] { pluggedCommand(plugged); }); });
    }
}

void TMainForm::setCommand(MainAction command, std::function<void()> handler) {
    commands[command] = std::move(handler);
}

void TMainForm::pluggedCommand(MainAction command) {
    const auto found = commands.find(command);
    if (found != commands.end()) {
        found->second();
        return;
    }
    platform::userPrompt().information(
        platform::translate("Esta función aún no está implementada."));
}

TMDIChild* TMainForm::activeChild() const {
    // currentSubWindow, not activeSubWindow: the latter is null while a modal
    // dialog has the focus.
    QMdiSubWindow* window = area->currentSubWindow();
    return window == nullptr ? nullptr : qobject_cast<TMDIChild*>(window->widget());
}

void TMainForm::setEnabled(MainAction command, bool enabled) {
    action(command)->setEnabled(enabled);
}

void TMainForm::updateActions() {
    TMDIChild* child = activeChild();
    const bool hasChild = child != nullptr;
    for (const TViewCommand& view : TMainActions::viewCommands()) {
        QAction* command = action(view.action);
        command->setEnabled(hasChild);
        command->setChecked(hasChild && child->isViewVisible(view.view));
    }
    for (MainAction command :
         {MainAction::FileClose, MainAction::FileSaveReport, MainAction::FilePrintReport,
          MainAction::StudyData, MainAction::StudyReprocess, MainAction::StudyRecalcST,
          MainAction::ActionNextView, MainAction::ActionPreviousView,
          MainAction::UtilDumpRecorderEvents})
        setEnabled(command, hasChild);
    setEnabled(MainAction::StudyUpdateResults, hasChild && !child->study()->resultsUpToDate);
    setEnabled(MainAction::HelpIndex, false);
    action(MainAction::ActionShowToolbar)->setChecked(!toolBar->isHidden());
    const bool showHome = !hasChild && panelAnalysisProgress->isHidden();
    homePage->setVisible(showHome);
    area->setVisible(!showHome);
    if (hasChild) autoUpdate(*child);
    // A study window closed meanwhile: what it could not save.
    if (!platform::isModalDialogShown()) unsavedWorkNotice::tell();
}

// Stale results are brought up to date while a page that shows them (or the
// summary beside the conclusion) is visible, once per staleness, never
// inside another update or under a modal dialog.
void TMainForm::autoUpdate(TMDIChild& child) {
    noteRefusalsTold(child);
    THolterStudy* study = child.study();
    if (updating || updateCancelled || platform::isModalDialogShown() || study == nullptr ||
        study->resultsUpToDate || !action(MainAction::ConfigAutoUpdateResults)->isChecked())
        return;
    if (!child.showsResults()) return;
    // One box for the user's act: once a refusal of the folder was told (of
    // this run, or of a read the act made), the pages say that their results
    // cannot be read, and the run is tried again, untold, once the folder
    // answers.
    if (!refusalTold.empty() && !platform::heldFolders::answersNow(refusalTold)) {
        if (child.resultsNotice().empty()) child.showResultsUnreadable(refusalTold);
        return;
    }
    const bool untold = !refusalTold.empty();
    updating = true;
    writeFailure::guard(
        [this, study, untold] {
            try {
                updateResults(*study);
            } catch (const platform::EFolderUnreachable&) {
                if (!untold) throw;
            }
        },
        writeFailure::Road::ResultsUpdate);
    updating = false;
}

// A refusal told since the last look (a click in a page whose read was
// refused) is one the pass does not tell again; a folder told about that
// answers again, with no page saying that its results cannot be read, is
// told about again.
void TMainForm::noteRefusalsTold(const TMDIChild& child) {
    const platform::ToldRefusals told = platform::toldRefusals();
    if (told.count != refusalsSeen) {
        refusalsSeen = told.count;
        refusalTold = told.folder;
    }
    if (!refusalTold.empty() && child.resultsNotice().empty() &&
        platform::heldFolders::answersNow(refusalTold))
        refusalTold.clear();
}

void TMainForm::viewCommand(StudyView view) {
    TMDIChild* child = activeChild();
    if (child == nullptr) return;
    if (child->isViewVisible(view)) {
        child->hideView(view);
        return;
    }
    if (view == StudyView::Report && !child->study()->resultsUpToDate)
        updateResults(*child->study());
    child->showView(view);
}

void TMainForm::reportCommand(TMDIChild::Command command) {
    TMDIChild* child = activeChild();
    if (child == nullptr) return;
    if (!child->isViewVisible(StudyView::Report)) {
        if (!child->study()->resultsUpToDate) updateResults(*child->study());
        child->showView(StudyView::Report);
    }
    child->executeCommand(command);
}

void TMainForm::ActionNextViewExecute() { stepViewRing(&TViewRing::next); }

void TMainForm::ActionPreviousViewExecute() { stepViewRing(&TViewRing::previous); }

void TMainForm::stepViewRing(TViewRing::Step (*step)(const TViewRing::IsVisible&)) {
    TMDIChild* child = activeChild();
    if (child == nullptr) return;
    const TViewRing::Step next = step([child](StudyView v) { return child->isViewVisible(v); });
    if (next.show)
        child->showView(next.view);
    else
        child->hideView(next.view);
}

void TMainForm::FileOpenExecute() {
    if (studyChooser->execute() != platform::ModalResult::Ok) return;
    homePage->repaint();
    openStudyNumber(studyChooser->selectedStudyId());
}

void TMainForm::openStudyNumber(int number) {
    writeFailure::guard([this, number] { roads.open(number); }, writeFailure::Road::Opening,
                        {platform::translate("Error al abrir estudio: "),
                         platform::translate("Error no especificado al abrir estudio")});
}

void TMainForm::StudyReprocessExecute() {
    TMDIChild* child = activeChild();
    if (child == nullptr) return;
    if (!platform::userPrompt().askYesNo(platform::translate(
            "ATENCIÓN: Se perderán los resultados del procesamiento actual y los cambios "
            "realizados. ¿Está seguro que desea procesar nuevamente el estudio?")))
        return;
    THolterStudy* study = child->study();
    const int id = study->id;
    // Refused, the study stays processed: closing it saves nothing of the
    // reprocessing the user asked for.
    const int processed = std::exchange(study->status, THolterStudy::ACQUIRED_STUDY);
    try {
        ownDatabase->saveStudy(study);
    } catch (...) {
        study->status = processed;
        throw;
    }
    // The user let the changes go with the results.
    ownDatabase->dropChanges(study);
    delete area->currentSubWindow();
    roads.reprocess(id);
}

void TMainForm::StudyRecalcSTExecute() {
    TMDIChild* child = activeChild();
    if (child == nullptr) return;
    if (roads.measureST(*child->study())) updateResults(*child->study());
}

void TMainForm::StudyUpdateResultsExecute() {
    if (TMDIChild* child = activeChild()) updateResults(*child->study());
}

void TMainForm::recorderEventsDumped(platform::ModalResult modalResult) {
    TMDIChild* child = activeChild();
    if (child == nullptr || modalResult != platform::ModalResult::Yes) return;
    child->executeCommand(TMDIChild::Command::UpdateEvents);
    child->showView(StudyView::Events);
}

void TMainForm::HelpAboutExecute() {
    TAboutBox about(this);
    platform::showModal(about);
}

void TMainForm::helpContents() {
    platform::openWithDesktop(QUrl::fromLocalFile(qtText::toQString(helpFilePath.string())));
}

void TMainForm::placeProgressPanel() {
    const QSize outer = frameGeometry().size();
    const QPoint inWindow((outer.width() - kPanelWidth) / 2, (outer.height() - kPanelHeight) / 2);
    panelAnalysisProgress->move(inWindow);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeProgressPanel();
}

// The study's window, if it has one, is looked up once the run is over,
// never kept across the run's waits for the folder.
void TMainForm::updateResults(THolterStudy& study) {
    try {
        analyze(study);
    } catch (const platform::EFolderUnreachable& refused) {
        refusalTold = refused.folder();
        updateCancelled = refused.cancelled();
        if (TMDIChild* window = windowOf(study)) window->showResultsUnreadable(refused.folder());
        throw;
    }
    if (TMDIChild* window = windowOf(study)) window->showResultsRead();
}

// The run reads the study's files on the database folder, a piece at a
// time: one operation of the door, so that the waits of a folder that
// answers each read late add up, and once past a second the window is
// painted again and told that the folder answers slowly while the run goes
// on (each read alone would be an operation of its own, too short to tell).
void TMainForm::analyze(THolterStudy& study) {
    TAnalysisProgress progress(*analysisProgressBar);
    platform::WaitCursor cursor;
    placeProgressPanel();
    ProgressPanelShown shown(*panelAnalysisProgress, *homePage);
    const platform::heldFolders::WriteOperation reads;
    study.analyze(&progress);
}

std::string TMainForm::studyCaption(const THolterStudy& study) {
    const std::string date = TStudyDates::dateText(study.studyDateTime);
    if (!TStudyDates::dateOf(study.studyDateTime))
        throw EHolterError("'" + study.studyDateTime + "' is not a valid date");
    return platform::translate("Estudio: ") + valueOr(study.studyData, "patient/name") + " " +
           valueOr(study.studyData, "patient/surname") + " - " + date;
}

TMDIChild& TMainForm::openStudyWindow(THolterStudy& study, std::unique_ptr<TAnalysisSet> analyses) {
    const std::string caption = studyCaption(study);
    auto child = std::make_unique<TMDIChild>(*ownDatabase, TStudyPageRegistry::instance());
    child->setWindowTitle(qtText::toQString(caption));
    {
        platform::WaitCursor cursor;
        child->setStudy(&study);
    }
    child->takeAnalyses(std::move(analyses));
    TMDIChild& window = *child;
    QMdiSubWindow* sub = area->addSubWindow(child.release());
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->showMaximized();
    area->setActiveSubWindow(sub);
    updateActions();
    return window;
}

TMDIChild* TMainForm::windowOf(const THolterStudy& study) const {
    for (QMdiSubWindow* window : area->subWindowList()) {
        auto* child = qobject_cast<TMDIChild*>(window->widget());
        if (child != nullptr && child->study() == &study) return child;
    }
    return nullptr;
}

report::StudyWindowStrip TMainForm::reportStripOf(const THolterStudy& study) const {
    const TMDIChild* child = windowOf(study);
    const auto* strip = child != nullptr ? child->pageAs<IEcgStripPage>(StudyView::ECG) : nullptr;
    return strip != nullptr ? strip->reportStrip() : report::StudyWindowStrip{};
}

std::vector<TClosingSave::OpenStudy> TMainForm::openStudies() const {
    std::vector<TClosingSave::OpenStudy> studies;
    for (QMdiSubWindow* window : area->subWindowList())
        if (const auto* child = qobject_cast<TMDIChild*>(window->widget()))
            if (child->study() != nullptr) {
                const auto typed = typedWork.find(child->study());
                studies.push_back(
                    {child->study(), qtText::toStdString(child->windowTitle()),
                     typed != typedWork.end() ? typed->second : std::vector<std::string>{}});
            }
    return studies;
}

std::vector<std::string> TMainForm::unsavedChanges() const {
    std::vector<std::string> changes = ownDatabase->unsavedChanges(nullptr);
    for (const TClosingSave::OpenStudy& open : openStudies()) {
        const std::vector<std::string> ofStudy = ownDatabase->unsavedChanges(open.study);
        changes.insert(changes.end(), ofStudy.begin(), ofStudy.end());
    }
    return changes;
}

void TMainForm::keepTypedWork() {
    for (QMdiSubWindow* window : area->subWindowList())
        if (auto* child = qobject_cast<TMDIChild*>(window->widget()))
            for (std::string& kept : child->keepTypedWork())
                typedWork[child->study()].push_back(std::move(kept));
}

// Nobody is asked: a failure is logged. What was typed since the windows
// hid, if anything, is kept too.
void TMainForm::saveBeforeEnding() {
    try {
        storeOptions();
    } catch (const std::exception& error) {
        platform::logError("app", std::string("the options were not stored: ") + error.what());
    }
    keepTypedWork();
    TClosingSave(*ownDatabase, TClosingSave::Closing::Program).saveUnasked(openStudies());
    typedWork.clear();
}

// The options first, as at the end; then what changed in the open studies
// and the database, before anything closes: a save that fails keeps the
// program open unless the user says to exit without saving. The studies
// close while the program can still tell what their saves on the way out
// could not save.
void TMainForm::closeEvent(QCloseEvent* event) {
    platform::guardSlot([this] { storeOptions(); });
    if (!TClosingSave(*ownDatabase, TClosingSave::Closing::Program).save(openStudies())) {
        event->ignore();
        return;
    }
    // The program ends: what follows may wait on a folder that does not
    // answer, with nothing left on the screen.
    TProgramEnding::hideWindows();
    {
        // No update pass on the study each closing activates.
        const QSignalBlocker quiet(area);
        const QList<QMdiSubWindow*> windows = area->subWindowList();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if ((*it)->close()) delete *it;
    }
    unsavedWorkNotice::tell();
    QMainWindow::closeEvent(event);
}
