/*
 * Lays out one study's window and carries selections between its pages. The page area stands above
 * the strip in one splitter, and the beat data beside both in another; which panel hosts a view,
 * and whether its results can be covered by the notice, comes from StudyViewTable. Pages do not
 * talk to each other: they report an event to the window, which reads the selection from one
 * page's role interface and hands it to another's. The pages are made in the constructor, setStudy
 * binds them to a study, and closeStudy, run by the destructor, undoes it all in a fixed order.
 */
#include "app/shell/TMDIChild.h"

#include <QCloseEvent>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/IBeatPickingPage.h"
#include "app/pages/IConclusionPage.h"
#include "app/pages/IEcgStripPage.h"
#include "app/pages/IEventListPage.h"
#include "app/pages/IReportPreviewPage.h"
#include "app/pages/IReportSummaryPage.h"
#include "app/pages/IRhythmEventPage.h"
#include "app/pages/ITimePickingPage.h"
#include "app/pages/ITypedWorkPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/StudyViewTable.h"
#include "app/shell/TClosingSave.h"
#include "app/shell/TStripMoves.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterDatabase.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "platform/end/UnsavedWork.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/refusals/FolderLossText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"

namespace {

ViewPanel panelOfView(StudyView view) { return StudyViewTable::of(view).panel; }

// The layout made here is the one createPages adds the page to; without margins or spacing the
// page fills the panel.
QWidget* hostPanel(QWidget* parent) {
    auto* panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return panel;
}

}  // namespace

TMDIChild::TMDIChild(THolterDatabase& database, const TStudyPageRegistry& pages, QWidget* parent)
    : QWidget(parent), database(database) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitterData = new QSplitter(Qt::Horizontal, this);
    splitterECG = new QSplitter(Qt::Vertical, splitterData);
    panelView = new QWidget(splitterECG);
    // Horizontal, so that the summary can stand beside the conclusion.
    new QHBoxLayout(panelView);
    panelView->layout()->setContentsMargins(0, 0, 0, 0);
    panelECG = hostPanel(splitterECG);
    panelData = hostPanel(splitterData);
    panelData->resize(176, panelData->height());
    // When the window is resized, the side with the strip and the pages takes the change and the
    // beat data keeps its width.
    splitterData->setStretchFactor(0, 1);
    splitterData->setStretchFactor(1, 0);
    layout->addWidget(splitterData);
    // Drawn as the strip draws what it cannot read (TScrolledPicture).
    unreadableResults = new QLabel(panelView);
    unreadableResults->setAlignment(Qt::AlignCenter);
    unreadableResults->setWordWrap(true);
    unreadableResults->setMargin(8);
    unreadableResults->setBackgroundRole(QPalette::Base);
    unreadableResults->setAutoFillBackground(true);
    unreadableResults->hide();
    // The notice is in no layout, as it lies over the pages, so it has to be placed by hand
    // whenever the panel changes size.
    panelView->installEventFilter(this);
    connect(splitterECG, &QSplitter::splitterMoved, this,
            platform::guarded(this, &TMDIChild::splitterECGMoved));
    createPages(pages);
    // After createPages, so that the pages' own widgets are translated too.
    platform::translateWidgetTree(this);
    // A close that is accepted deletes the window, and its destructor then closes the study.
    setAttribute(Qt::WA_DeleteOnClose);
}

TMDIChild::~TMDIChild() { closeStudy(); }

// Each page gets this window while the window's constructor still runs, and is stored in
// studyPages only once it is made: code called from a page's constructor cannot reach that page
// through page().
void TMDIChild::createPages(const TStudyPageRegistry& pages) {
    for (const StudyViewRow& row : StudyViewTable::rows()) {
        QWidget* host = panelOf(row.view);
        auto page = pages.create(row.view, host, *this);
        host->layout()->addWidget(page->widget());
        // The panels and the summary show with their hosts; pages one at a time.
        page->widget()->setVisible(row.panel != ViewPanel::PageArea);
        studyPages[row.view] = std::move(page);
    }
    // The summary sits at the right of the conclusion page.
    panelView->layout()->removeWidget(page(StudyView::DataView).widget());
    // Added again, it becomes the last item of the horizontal layout, wherever its row stands in
    // the table.
    panelView->layout()->addWidget(page(StudyView::DataView).widget());
    // The notice may cover the summary alone, and then has to follow the summary's own moves and
    // resizes.
    page(StudyView::DataView).widget()->installEventFilter(this);
}

// at() throws for a view without a page, as all are once closeStudy has cleared the map.
TStudyPage& TMDIChild::page(StudyView view) const { return *studyPages.at(view); }

// The pages and the summary share panelView, so hiding the panel of one hides them all; to tell
// them apart, isViewVisible looks at the page's own widget as well.
QWidget* TMDIChild::panelOf(StudyView view) const {
    switch (panelOfView(view)) {
        case ViewPanel::Strip:
            return panelECG;
        case ViewPanel::BeatData:
            return panelData;
        case ViewPanel::PageArea:
        case ViewPanel::BesideConclusion:
            break;
    }
    return panelView;
}

// The study is the window's to close only once every page has it; a page that
// throws leaves it to the caller.
void TMDIChild::setStudy(THolterStudy* study) {
    for (const StudyViewRow& row : StudyViewTable::rows()) page(row.view).setStudy(study);
    boundStudy = study;
    // No page is up after binding: the strip has the whole height until showPage opens one.
    panelView->hide();
    letEcgFill();
}

// The window owns the set from here until closeStudy, which lets it go after the pages and before
// the study; a set taken earlier is destroyed.
void TMDIChild::takeAnalyses(std::unique_ptr<TAnalysisSet> analyses) {
    analysisSet = std::move(analyses);
}

void TMDIChild::showView(StudyView view) {
    // Must come before showPage: showReport hides the whole page area on its way, and showPage
    // shows it again with the report in it.
    if (view == StudyView::Report) showReport();
    if (panelOfView(view) == ViewPanel::Strip || panelOfView(view) == ViewPanel::BeatData)
        panelOf(view)->show();
    else
        showPage(view);
}

void TMDIChild::showReport() {
    // Hides the page area whichever page was up, not only the conclusion. The strip hidden next is
    // shown again by hideView when the report goes.
    hideView(StudyView::Conclusion);
    hideView(StudyView::ECG);
    hideView(StudyView::Data);
    page(StudyView::Report).widget()->show();
    if (auto* report = pageAs<IReportPreviewPage>(StudyView::Report)) {
        report->refreshHeadings();
        report->generateReport();
    }
}

void TMDIChild::showPage(StudyView view) {
    panelView->show();
    for (const StudyViewRow& row : StudyViewTable::rows())
        if (row.panel == ViewPanel::PageArea) page(row.view).widget()->setVisible(view == row.view);
    // While hidden, Average is passed none of the strip's selections (beatSelectedInStrip), so it
    // catches up as it opens.
    if (view == StudyView::Average) passBeat(StudyView::ECG, StudyView::Average);
    dockEcgBelowPage();
    QWidget* summary = page(StudyView::DataView).widget();
    if (view == StudyView::Conclusion) {
        page(StudyView::Conclusion).widget()->setFocus();
        // Filled before it is shown, so that it does not appear with old contents.
        refillSummary();
        summary->show();
        if (auto* conclusion = pageAs<IConclusionPage>(StudyView::Conclusion))
            conclusion->setDataButtonDown(true);
    } else {
        summary->hide();
    }
    // Last, as what is covered depends on the page and the summary visible by now.
    coverResultsPage();
}

// The notice's text is also the state: coverResultsPage takes any text as results unreadable, and
// showResultsRead ends that by clearing it.
void TMDIChild::showResultsUnreadable(const std::filesystem::path& folder) {
    unreadableResults->setText(qtText::toQString(
        platform::folderLossText::notAnsweringNow(folder) + "\n\n" +
        platform::translate("Los datos de esta página no se pueden leer ahora. Se mostrarán en "
                            "cuanto la carpeta vuelva a responder.")));
    coverResultsPage();
}

void TMDIChild::showResultsRead() {
    unreadableResults->clear();
    coverResultsPage();
}

std::string TMDIChild::resultsNotice() const {
    return qtText::toStdString(unreadableResults->text());
}

// The page stays the view shown (its command checked, its results brought
// up to date as it asks), under the notice; beside the conclusion, only the
// summary is covered, the conclusion's editor left to type in.
void TMDIChild::coverResultsPage() {
    const bool unreadable = !unreadableResults->text().isEmpty();
    summaryCovered = false;
    bool covered = false;
    for (const StudyViewRow& row : StudyViewTable::rows()) {
        if (row.panel != ViewPanel::PageArea && row.panel != ViewPanel::BesideConclusion) continue;
        QWidget* shown = page(row.view).widget();
        const bool cover = unreadable && row.autoUpdate;
        // Hidden pages are disabled too. The same line enables them again at the first call after
        // the text is cleared.
        shown->setEnabled(!cover);
        if (!cover || !isViewVisible(row.view)) continue;
        covered = true;
        summaryCovered = row.panel == ViewPanel::BesideConclusion;
    }
    placeResultsNotice();
    unreadableResults->setVisible(covered);
    // The label was made before the pages, so it lies beneath them until raised.
    if (covered) unreadableResults->raise();
}

// A page fills the page area; the summary is laid out beside the conclusion.
void TMDIChild::placeResultsNotice() {
    // Both geometries are in panelView's coordinates, since the summary and the notice are its
    // children.
    unreadableResults->setGeometry(summaryCovered ? page(StudyView::DataView).widget()->geometry()
                                                  : panelView->rect());
}

// Watches panelView and the summary. A summary just shown may get its final place from the layout
// only later; the Resize or Move that follows puts the notice right. The event itself goes on as
// usual.
bool TMDIChild::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) placeResultsNotice();
    return QWidget::eventFilter(watched, event);
}

void TMDIChild::hideView(StudyView view) {
    switch (panelOfView(view)) {
        case ViewPanel::Strip:
        case ViewPanel::BeatData:
            panelOf(view)->hide();
            break;
        case ViewPanel::PageArea:
            panelView->hide();
            // The report hid the strip; it comes back with the report's going.
            if (view == StudyView::Report) panelECG->show();
            letEcgFill();
            break;
        // The summary is not hidden from here: showPage and the conclusion's data button decide on
        // it.
        case ViewPanel::BesideConclusion:
            break;
    }
}

// Asks isHidden, not isVisible, so that the answer depends on what was hidden here and not on
// whether the window itself is on the screen.
bool TMDIChild::isViewVisible(StudyView view) const {
    switch (panelOfView(view)) {
        case ViewPanel::Strip:
        case ViewPanel::BeatData:
            return !panelOf(view)->isHidden();
        case ViewPanel::PageArea:
            return !panelView->isHidden() && !page(view).widget()->isHidden();
        case ViewPanel::BesideConclusion:
            // The summary counts as visible only while the conclusion beside it does.
            return isViewVisible(StudyView::Conclusion) && !page(view).widget()->isHidden();
    }
    return false;
}

bool TMDIChild::showsResults() const {
    for (const StudyViewRow& row : StudyViewTable::rows())
        if (row.autoUpdate && isViewVisible(row.view)) return true;
    return false;
}

void TMDIChild::executeCommand(Command command) {
    auto* report = pageAs<IReportPreviewPage>(StudyView::Report);
    switch (command) {
        case Command::SaveReport:
            if (report != nullptr) report->saveReport();
            break;
        case Command::PrintReport:
            if (report != nullptr) report->printReport();
            break;
        case Command::UpdateEvents:
            refillEvents();
            break;
    }
}

// The strip gets its stored height and the page what is left: with a splitter 600 high, a handle
// of 4 and ecgHeight 200, the page gets 396. With ecgHeight above 596 the page's share stops at 0
// instead of going negative.
void TMDIChild::dockEcgBelowPage() {
    // Sizes leave out the handle; a sum above the room would be scaled down.
    const int room = splitterECG->height() - splitterECG->handleWidth();
    splitterECG->setSizes({std::max(0, room - ecgHeight), ecgHeight});
}

// Hiding the page area leaves the splitter's whole height to the ECG panel;
// the stored height stays for the next page.
void TMDIChild::letEcgFill() { splitterECG->setSizes({0, splitterECG->height()}); }

// Without a page the strip fills the splitter, and storing that height would leave the next page
// no room.
void TMDIChild::splitterECGMoved() {
    if (!panelView->isHidden()) ecgHeight = panelECG->height();
}

void TMDIChild::wheelEvent(QWheelEvent* event) {
    auto* report = pageAs<IReportPreviewPage>(StudyView::Report);
    // The wheel scrolls the report only while the strip is hidden. The angle is passed as Qt gives
    // it, 120 for a usual notch, positive when turned away from the user.
    if (report != nullptr && isViewVisible(StudyView::Report) && !isViewVisible(StudyView::ECG))
        report->scrollVertically(event->angleDelta().y());
    QWidget::wheelEvent(event);
}

// Asks hidden pages as well, since typed work may be left in a page no longer shown. A page that
// returns nothing adds no entry, so an empty list means that no page kept anything.
std::vector<std::string> TMDIChild::keepTypedWork() {
    std::vector<std::string> kept;
    for (const auto& [view, made] : studyPages)
        if (auto* typed = dynamic_cast<ITypedWorkPage*>(made.get()))
            if (std::optional<std::string> what = typed->keepTyped()) kept.push_back(*what);
    return kept;
}

void TMDIChild::closeEvent(QCloseEvent* event) {
    const TClosingSave::OpenStudy open{boundStudy, qtText::toStdString(windowTitle()), {}};
    // Without a study there is nothing to save and the window just closes. The study is only saved
    // here; closing it is left to the destructor.
    if (boundStudy != nullptr &&
        !TClosingSave(database, TClosingSave::Closing::StudyWindow).save({open})) {
        // The save did not go through: the window stays open with its study still bound.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// An event carries only its kind and the view it came from; the beat, event or time selected is
// read back from the page. A beat selected in the strip goes out to the other pages, one selected
// elsewhere moves the strip.
void TMDIChild::pageEvent(StudyView view, TPageEvent event) {
    switch (event) {
        case TPageEvent::SelectBeat:
            if (view == StudyView::ECG)
                beatSelectedInStrip();
            else
                showBeatInStrip(view);
            break;
        case TPageEvent::DblClickBeat:
            showView(StudyView::Classification);
            // The beat is taken from the strip whichever view was double-clicked.
            passBeat(StudyView::ECG, StudyView::Classification);
            break;
        case TPageEvent::SaveEvent:
            refillEvents();
            break;
        case TPageEvent::SelectEvent:
            if (view == StudyView::Events)
                moveStripToStudyEvent();
            else
                moveStripToRhythmEvent();
            break;
        case TPageEvent::SelectTime:
            moveStripToTime(view);
            break;
        case TPageEvent::DataToggled: {
            const auto* conclusion = pageAs<IConclusionPage>(StudyView::Conclusion);
            page(StudyView::DataView)
                .widget()
                ->setVisible(conclusion != nullptr && conclusion->isDataButtonDown());
            refillSummary();
            // The button has just shown or hidden the summary, which changes what the notice has
            // to cover.
            coverResultsPage();
            break;
        }
    }
}

void TMDIChild::beatSelectedInStrip() {
    // Passed even while the beat data is hidden, unlike Average's.
    passBeat(StudyView::ECG, StudyView::Data);
    if (isViewVisible(StudyView::Average)) passBeat(StudyView::ECG, StudyView::Average);
}

// The pages of the wiring may lack a role (a view nobody registered gets an
// empty page): a selection then reaches no page.
void TMDIChild::passBeat(StudyView from, StudyView to) {
    const auto* picker = pageAs<IBeatPickingPage>(from);
    auto* follower = pageAs<IBeatFollowingPage>(to);
    if (picker != nullptr && follower != nullptr) follower->selectBeat(picker->selectedBeatId());
}

void TMDIChild::showBeatInStrip(StudyView from) {
    const auto* picker = pageAs<IBeatPickingPage>(from);
    auto* strip = pageAs<IEcgStripPage>(StudyView::ECG);
    if (picker != nullptr && strip != nullptr) strip->showBeat(picker->selectedBeatId());
}

void TMDIChild::refillEvents() {
    if (auto* events = pageAs<IEventListPage>(StudyView::Events)) events->updateEvents();
}

void TMDIChild::refillSummary() {
    if (auto* summary = pageAs<IReportSummaryPage>(StudyView::DataView)) summary->updateView();
}

void TMDIChild::moveStripToStudyEvent() {
    const auto* list = pageAs<IEventListPage>(StudyView::Events);
    auto* strip = pageAs<IEcgStripPage>(StudyView::ECG);
    if (list == nullptr || strip == nullptr || boundStudy == nullptr ||
        boundStudy->events == nullptr)
        return;
    const int index = list->selectedEventIndex();
    // The index comes from the page but is used on the study's own list, so it is checked against
    // that list: a negative one or one past the end moves nothing.
    if (index < 0 || index >= boundStudy->events->getCount()) return;
    const THolterEvent* event = boundStudy->events->getEvent(index);
    if (event == nullptr) return;
    const double start = event->drawnStart();
    const double duration = event->drawnDuration();
    strip->setStartTime(TStripMoves::forStudyEvent(start, duration, strip->visibleSpan()));
    // The highlight takes two times, not a start and a length: an event drawn from 10 for 2 is
    // marked from 10 to 12.
    strip->setHighlight(start, start + duration);
}

void TMDIChild::moveStripToRhythmEvent() {
    const auto* rhythm = pageAs<IRhythmEventPage>(StudyView::Arrhythmia);
    auto* strip = pageAs<IEcgStripPage>(StudyView::ECG);
    if (rhythm == nullptr || strip == nullptr) return;
    // Unlike a study event, both times come from the page itself, so no bound study is needed.
    const double start = rhythm->selectedEventStart();
    const double end = rhythm->selectedEventEnd();
    strip->setStartTime(TStripMoves::forRhythmEvent(start, end, strip->visibleSpan()));
    strip->setHighlight(start, end);
}

void TMDIChild::moveStripToTime(StudyView view) {
    const auto* picker = pageAs<ITimePickingPage>(view);
    auto* strip = pageAs<IEcgStripPage>(StudyView::ECG);
    if (picker == nullptr || strip == nullptr) return;
    // The last argument is true for a time picked in Graphics alone.
    strip->setStartTime(TStripMoves::forSelectedTime(picker->selectedTime(), strip->signalStart(),
                                                     strip->visibleSpan(),
                                                     view == StudyView::Graphics));
}

// The pages go first, each with its widget (a widget may observe the study),
// before the panels that host them; then the analyses, then the study
// itself. Nothing may leave a destructor: a failed close is kept to be told.
void TMDIChild::closeStudy() {
    studyPages.clear();
    analysisSet.reset();
    // Also makes a second call harmless, as the pointer is cleared below.
    if (boundStudy == nullptr) return;
    // Read now, because the study may be gone by the time a failure has to name it.
    const int number = boundStudy->id;
    try {
        // The pointer is cleared before the call runs, so a close that throws is not tried again
        // on the same study.
        database.closeStudy(std::exchange(boundStudy, nullptr));
    } catch (...) {
        // Catches whatever is thrown, since an exception leaving the destructor would end the
        // program. For id 42 the untranslated text names "el estudio número 42".
        platform::unsavedWork::keep("app",
                                    fillPrintfTemplate(platform::translate("el estudio número %s"),
                                                       {platform::formatInt(number)}),
                                    std::current_exception());
    }
}
