/*
 * Lays out one study's pages in two nested splitters: the page area above the ECG strip at the
 * left, the data panel at the right. The constructor builds the pages by name from the registry,
 * setStudy hands them the study, and showView and hideView switch panels and pages. A page reports
 * a user action through pageEvent; the window then reads the selection from a page and passes it
 * to another, mostly to the strip. Destroying the window tears down pages, analyses and study in
 * that order.
 */
#include "app/TMDIChild.h"

#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>

#include "app/TStripMoves.h"
#include "app/TStudyPageRegistry.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterDatabase.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "platform/Log.h"
#include "platform/qt/WidgetTranslation.h"

namespace {

// The pages of the page area, in the order showView makes them visible.
constexpr std::array<const char*, 12> kPageNames = {
    "report",     "compressedEcg", "classification", "graphics", "events", "tables",
    "conclusion", "arrhythmia",    "average",        "hrv",      "qt",     "pr"};

// Every registry name, in the order the pages get the study.
constexpr std::array<const char*, 15> kStudyOrder = {
    "ecg",      "data",       "compressedEcg", "graphics",   "classification", "events", "tables",
    "dataView", "conclusion", "report",        "arrhythmia", "average",        "pr",     "hrv",
    "qt"};

// False for "ecg" and "data", which have panels of their own, and for "dataView", which only
// accompanies the conclusion page.
bool isPageName(const std::string& name) {
    for (const char* page : kPageNames)
        if (name == page) return true;
    return false;
}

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
    // Horizontal, unlike the other two panels, because the summary stands beside a page here.
    new QHBoxLayout(panelView);
    panelView->layout()->setContentsMargins(0, 0, 0, 0);
    panelECG = hostPanel(splitterECG);
    panelData = hostPanel(splitterData);
    panelData->resize(176, panelData->height());
    // Stretch 1 against 0 gives extra window width to the left side, so the data panel keeps its
    // width when the window is resized.
    splitterData->setStretchFactor(0, 1);
    splitterData->setStretchFactor(1, 0);
    layout->addWidget(splitterData);
    connect(splitterECG, &QSplitter::splitterMoved, this, &TMDIChild::splitterECGMoved);
    createPages(pages);
    // Must follow createPages, so that the pages' widgets are already in the tree that is
    // translated.
    platform::translateWidgetTree(this);
    // Closing the window deletes it, and its destructor then closes the study.
    setAttribute(Qt::WA_DeleteOnClose);
}

// Runs before QWidget's destructor deletes the remaining children, so closeStudy decides the order
// of destruction.
TMDIChild::~TMDIChild() { closeStudy(); }

void TMDIChild::createPages(const TStudyPageRegistry& pages) {
    for (const char* name : kStudyOrder) {
        // The comparisons go through std::string because comparing two char pointers would compare
        // addresses, not text.
        QWidget* host = name == std::string("ecg")    ? panelECG
                        : name == std::string("data") ? panelData
                                                      : panelView;
        auto page = pages.create(name, host, *this);
        host->layout()->addWidget(page->widget());
        const bool visible = name == std::string("ecg") || name == std::string("data") ||
                             name == std::string("dataView");
        page->widget()->setVisible(visible);
        studyPages[name] = std::move(page);
    }
    // The summary sits at the right of the conclusion page.
    panelView->layout()->removeWidget(page("dataView").widget());
    // Taking a widget out of a layout neither deletes nor reparents it. Adding it again puts it
    // last, behind the conclusion page that follows it in kStudyOrder.
    panelView->layout()->addWidget(page("dataView").widget());
}

// A name that was never created makes at() throw std::out_of_range.
TStudyPage& TMDIChild::page(const std::string& name) const { return *studyPages.at(name); }

// The study is the window's to close only once every page has it; a page that
// throws leaves it to the caller.
void TMDIChild::setStudy(THolterStudy* study) {
    for (const char* name : kStudyOrder) page(name).setStudy(study);
    boundStudy = study;
    // A study starts with the page area hidden and the strip at full height, until showView asks
    // for a page.
    panelView->hide();
    letEcgFill();
}

// Keeps the analyses alive while the pages exist; closeStudy deletes them once the pages are gone.
void TMDIChild::takeAnalyses(std::unique_ptr<TAnalysisSet> analyses) {
    analysisSet = std::move(analyses);
}

void TMDIChild::showView(const std::string& name) {
    // Not part of the chain below: "report" first runs showReport and then also reaches showPage,
    // which brings back the page area that showReport has hidden.
    if (name == "report") showReport();
    if (name == "ecg") {
        panelECG->show();
    } else if (name == "data") {
        panelData->show();
    } else {
        showPage(name);
    }
}

void TMDIChild::showReport() {
    // Hiding any page name hides the whole page area, so this also clears away whatever page was
    // shown before.
    hideView("conclusion");
    hideView("ecg");
    hideView("data");
    TStudyPage& report = page("report");
    report.widget()->show();
    // The headings are refreshed first, so that they are up to date when the report is generated.
    report.refreshHeadings();
    report.generateReport();
}

void TMDIChild::showPage(const std::string& name) {
    panelView->show();
    // One pass shows the named page and hides the other eleven, so two pages never share the area.
    for (const char* pageName : kPageNames) page(pageName).widget()->setVisible(name == pageName);
    // beatSelectedInStrip skips the average page while it is hidden, so the page catches up with
    // the strip's beat when it is shown.
    if (name == "average") page("average").selectBeat(page("ecg").selectedBeatId());
    dockEcgBelowPage();
    TStudyPage& summary = page("dataView");
    if (name == "conclusion") {
        page("conclusion").widget()->setFocus();
        // Refreshed while still hidden, so the summary appears with its new contents.
        summary.updateView();
        summary.widget()->show();
        // Keeps the button in step with the summary just shown, since DataToggled takes the
        // summary's visibility from the button.
        page("conclusion").setDataButtonDown(true);
    } else {
        summary.widget()->hide();
    }
}

void TMDIChild::hideView(const std::string& name) {
    if (name == "ecg") {
        panelECG->hide();
    } else if (name == "data") {
        panelData->hide();
    } else if (name == "report") {
        panelView->hide();
        // showReport hid the strip, so leaving the report brings it back.
        panelECG->show();
        letEcgFill();
    } else if (isPageName(name)) {
        // Hides the area itself, not the page in it: the page's own widget stays marked as shown,
        // which is why isViewVisible checks both.
        panelView->hide();
        letEcgFill();
    }
}

bool TMDIChild::isViewVisible(const std::string& name) const {
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // window around it is not on screen yet.
    if (name == "ecg") return !panelECG->isHidden();
    if (name == "data") return !panelData->isHidden();
    if (!isPageName(name)) return false;
    return !panelView->isHidden() && !page(name).widget()->isHidden();
}

void TMDIChild::executeCommand(const std::string& name) {
    if (name == "saveReport") page("report").saveReport();
    if (name == "printReport") page("report").printReport();
    if (name == "updateEvents") page("events").updateEvents();
}

void TMDIChild::dockEcgBelowPage() {
    // Sizes leave out the handle; a sum above the room would be scaled down.
    const int room = splitterECG->height() - splitterECG->handleWidth();
    // With a height of 605, a handle of 5 and a stored strip height of 200, the page gets 400 and
    // the strip 200. A stored height above the room gives the page 0 instead of a negative size.
    splitterECG->setSizes({std::max(0, room - ecgHeight), ecgHeight});
}

// Hiding the page area leaves the splitter's whole height to the ECG panel;
// the stored height stays for the next page.
void TMDIChild::letEcgFill() { splitterECG->setSizes({0, splitterECG->height()}); }

void TMDIChild::splitterECGMoved() {
    // Stored only while a page is shown. With the area hidden the strip fills the splitter, and
    // storing that height would leave the next page no room.
    if (!panelView->isHidden()) ecgHeight = panelECG->height();
}

void TMDIChild::wheelEvent(QWheelEvent* event) {
    // The wheel scrolls the report only when the strip is hidden. The base class gets the event in
    // either case.
    if (isViewVisible("report") && !isViewVisible("ecg"))
        page("report").scrollVertically(event->angleDelta().y());
    QWidget::wheelEvent(event);
}

// viewName is the page that raised the event, and the cases use it to choose the direction: a beat
// picked in the strip goes out to other pages, while one picked elsewhere moves the strip.
void TMDIChild::pageEvent(const std::string& viewName, TPageEvent event) {
    switch (event) {
        case TPageEvent::SelectBeat:
            if (viewName == "ecg")
                beatSelectedInStrip();
            else
                page("ecg").showBeat(page(viewName).selectedBeatId());
            break;
        case TPageEvent::DblClickBeat:
            // The page is shown first and then given the beat that was double-clicked in the
            // strip.
            showView("classification");
            page("classification").selectBeat(page("ecg").selectedBeatId());
            break;
        case TPageEvent::SaveEvent:
            page("events").updateEvents();
            break;
        case TPageEvent::SelectEvent:
            if (viewName == "events")
                moveStripToStudyEvent();
            else
                moveStripToRhythmEvent();
            break;
        case TPageEvent::SelectTime:
            moveStripToTime(viewName);
            break;
        case TPageEvent::DataToggled:
            // The button's new state decides the visibility, so the handler needs no state of its
            // own.
            page("dataView").widget()->setVisible(page("conclusion").isDataButtonDown());
            page("dataView").updateView();
            break;
    }
}

void TMDIChild::beatSelectedInStrip() {
    const int beat = page("ecg").selectedBeatId();
    page("data").selectBeat(beat);
    // A hidden average page is left alone; showPage gives it the beat later.
    if (isViewVisible("average")) page("average").selectBeat(beat);
}

void TMDIChild::moveStripToStudyEvent() {
    if (boundStudy == nullptr || boundStudy->events == nullptr) return;
    const int index = page("events").selectedEventIndex();
    // The page reports -1 without a selection, and its index is checked against the study's list
    // before it is used.
    if (index < 0 || index >= boundStudy->events->getCount()) return;
    const THolterEvent* event = boundStudy->events->getEvent(index);
    if (event == nullptr) return;
    TStudyPage& strip = page("ecg");
    const double start = event->drawnStart();
    const double duration = event->drawnDuration();
    // The start is worked out from the event's start, its duration and the span the strip shows
    // now. The highlight then covers the event itself: a start of 100 s and a duration of 20 s
    // mark 100 to 120.
    strip.setStartTime(TStripMoves::forStudyEvent(start, duration, strip.visibleSpan()));
    strip.setHighlight(start, start + duration);
}

void TMDIChild::moveStripToRhythmEvent() {
    // The arrhythmia page gives the start and end themselves, in seconds, so the study's event
    // list is not needed here.
    const double start = page("arrhythmia").selectedEventStart();
    const double end = page("arrhythmia").selectedEventEnd();
    TStudyPage& strip = page("ecg");
    strip.setStartTime(TStripMoves::forRhythmEvent(start, end, strip.visibleSpan()));
    strip.setHighlight(start, end);
}

void TMDIChild::moveStripToTime(const std::string& viewName) {
    TStudyPage& strip = page("ecg");
    // The selected time and the signal start are both date-time values, while setStartTime takes
    // seconds from the start of the recording. The last argument singles out the graphics page
    // from the other time pages.
    strip.setStartTime(TStripMoves::forSelectedTime(page(viewName).selectedTime(),
                                                    strip.signalStart(), strip.visibleSpan(),
                                                    viewName == "graphics"));
}

// The pages go first, their widgets before them (a widget may observe the
// study), then the analyses, then the study itself. Nothing may leave a
// destructor: a failed close is logged.
void TMDIChild::closeStudy() {
    // The page objects are still alive here. One that holds its widget through a QPointer sees it
    // become null and does not delete it again.
    for (auto& entry : studyPages) delete entry.second->widget();
    studyPages.clear();
    analysisSet.reset();
    if (boundStudy == nullptr) return;
    try {
        // boundStudy is cleared before the call, so the study is not closed a second time even if
        // closing throws.
        database.closeStudy(std::exchange(boundStudy, nullptr));
    } catch (const std::exception& error) {
        platform::logError("app", error.what());
    }
}
