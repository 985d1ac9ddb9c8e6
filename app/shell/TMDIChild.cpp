#include "app/shell/TMDIChild.h"

#include <QSplitter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <array>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/IBeatPickingPage.h"
#include "app/pages/IConclusionPage.h"
#include "app/pages/IEcgStripPage.h"
#include "app/pages/IEventListPage.h"
#include "app/pages/IReportPreviewPage.h"
#include "app/pages/IReportSummaryPage.h"
#include "app/pages/IRhythmEventPage.h"
#include "app/pages/ITimePickingPage.h"
#include "app/pages/TStudyPageRegistry.h"
#include "app/shell/TStripMoves.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterDatabase.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "platform/Log.h"
#include "platform/qt/SlotGuard.h"
#include "platform/qt/WidgetTranslation.h"

namespace {

// The pages of the page area, in the order showView makes them visible.
constexpr std::array<StudyView, 12> kPageNames = {StudyView::report,
                                                  StudyView::compressedEcg,
                                                  StudyView::classification,
                                                  StudyView::graphics,
                                                  StudyView::events,
                                                  StudyView::tables,
                                                  StudyView::conclusion,
                                                  StudyView::arrhythmia,
                                                  StudyView::average,
                                                  StudyView::hrv,
                                                  StudyView::qt,
                                                  StudyView::pr};

// Every registry name, in the order the pages get the study.
constexpr std::array<StudyView, 15> kStudyOrder = {StudyView::ecg,
                                                   StudyView::data,
                                                   StudyView::compressedEcg,
                                                   StudyView::graphics,
                                                   StudyView::classification,
                                                   StudyView::events,
                                                   StudyView::tables,
                                                   StudyView::dataView,
                                                   StudyView::conclusion,
                                                   StudyView::report,
                                                   StudyView::arrhythmia,
                                                   StudyView::average,
                                                   StudyView::pr,
                                                   StudyView::hrv,
                                                   StudyView::qt};

bool isPageName(StudyView name) {
    for (StudyView page : kPageNames)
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
    new QHBoxLayout(panelView);
    panelView->layout()->setContentsMargins(0, 0, 0, 0);
    panelECG = hostPanel(splitterECG);
    panelData = hostPanel(splitterData);
    panelData->resize(176, panelData->height());
    splitterData->setStretchFactor(0, 1);
    splitterData->setStretchFactor(1, 0);
    layout->addWidget(splitterData);
    connect(splitterECG, &QSplitter::splitterMoved, this,
            platform::guarded(this, &TMDIChild::splitterECGMoved));
    createPages(pages);
    platform::translateWidgetTree(this);
    setAttribute(Qt::WA_DeleteOnClose);
}

TMDIChild::~TMDIChild() { closeStudy(); }

void TMDIChild::createPages(const TStudyPageRegistry& pages) {
    for (StudyView name : kStudyOrder) {
        QWidget* host = name == StudyView::ecg    ? panelECG
                        : name == StudyView::data ? panelData
                                                  : panelView;
        auto page = pages.create(name, host, *this);
        host->layout()->addWidget(page->widget());
        const bool visible =
            name == StudyView::ecg || name == StudyView::data || name == StudyView::dataView;
        page->widget()->setVisible(visible);
        studyPages[name] = std::move(page);
    }
    // The summary sits at the right of the conclusion page.
    panelView->layout()->removeWidget(page(StudyView::dataView).widget());
    panelView->layout()->addWidget(page(StudyView::dataView).widget());
}

TStudyPage& TMDIChild::page(StudyView name) const { return *studyPages.at(name); }

// The study is the window's to close only once every page has it; a page that
// throws leaves it to the caller.
void TMDIChild::setStudy(THolterStudy* study) {
    for (StudyView name : kStudyOrder) page(name).setStudy(study);
    boundStudy = study;
    panelView->hide();
    letEcgFill();
}

void TMDIChild::takeAnalyses(std::unique_ptr<TAnalysisSet> analyses) {
    analysisSet = std::move(analyses);
}

void TMDIChild::showView(StudyView name) {
    if (name == StudyView::report) showReport();
    if (name == StudyView::ecg) {
        panelECG->show();
    } else if (name == StudyView::data) {
        panelData->show();
    } else {
        showPage(name);
    }
}

void TMDIChild::showReport() {
    hideView(StudyView::conclusion);
    hideView(StudyView::ecg);
    hideView(StudyView::data);
    page(StudyView::report).widget()->show();
    if (auto* report = pageAs<IReportPreviewPage>(StudyView::report)) {
        report->refreshHeadings();
        report->generateReport();
    }
}

void TMDIChild::showPage(StudyView name) {
    panelView->show();
    for (StudyView pageName : kPageNames) page(pageName).widget()->setVisible(name == pageName);
    if (name == StudyView::average) passBeat(StudyView::ecg, StudyView::average);
    dockEcgBelowPage();
    QWidget* summary = page(StudyView::dataView).widget();
    if (name == StudyView::conclusion) {
        page(StudyView::conclusion).widget()->setFocus();
        refillSummary();
        summary->show();
        if (auto* conclusion = pageAs<IConclusionPage>(StudyView::conclusion))
            conclusion->setDataButtonDown(true);
    } else {
        summary->hide();
    }
}

void TMDIChild::hideView(StudyView name) {
    if (name == StudyView::ecg) {
        panelECG->hide();
    } else if (name == StudyView::data) {
        panelData->hide();
    } else if (name == StudyView::report) {
        panelView->hide();
        panelECG->show();
        letEcgFill();
    } else if (isPageName(name)) {
        panelView->hide();
        letEcgFill();
    }
}

bool TMDIChild::isViewVisible(StudyView name) const {
    if (name == StudyView::ecg) return !panelECG->isHidden();
    if (name == StudyView::data) return !panelData->isHidden();
    if (!isPageName(name)) return false;
    return !panelView->isHidden() && !page(name).widget()->isHidden();
}

void TMDIChild::executeCommand(Command command) {
    auto* report = pageAs<IReportPreviewPage>(StudyView::report);
    switch (command) {
        case Command::saveReport:
            if (report != nullptr) report->saveReport();
            break;
        case Command::printReport:
            if (report != nullptr) report->printReport();
            break;
        case Command::updateEvents:
            refillEvents();
            break;
    }
}

void TMDIChild::dockEcgBelowPage() {
    // Sizes leave out the handle; a sum above the room would be scaled down.
    const int room = splitterECG->height() - splitterECG->handleWidth();
    splitterECG->setSizes({std::max(0, room - ecgHeight), ecgHeight});
}

// Hiding the page area leaves the splitter's whole height to the ECG panel;
// the stored height stays for the next page.
void TMDIChild::letEcgFill() { splitterECG->setSizes({0, splitterECG->height()}); }

void TMDIChild::splitterECGMoved() {
    if (!panelView->isHidden()) ecgHeight = panelECG->height();
}

void TMDIChild::wheelEvent(QWheelEvent* event) {
    auto* report = pageAs<IReportPreviewPage>(StudyView::report);
    if (report != nullptr && isViewVisible(StudyView::report) && !isViewVisible(StudyView::ecg))
        report->scrollVertically(event->angleDelta().y());
    QWidget::wheelEvent(event);
}

void TMDIChild::pageEvent(StudyView viewName, TPageEvent event) {
    switch (event) {
        case TPageEvent::SelectBeat:
            if (viewName == StudyView::ecg)
                beatSelectedInStrip();
            else
                showBeatInStrip(viewName);
            break;
        case TPageEvent::DblClickBeat:
            showView(StudyView::classification);
            passBeat(StudyView::ecg, StudyView::classification);
            break;
        case TPageEvent::SaveEvent:
            refillEvents();
            break;
        case TPageEvent::SelectEvent:
            if (viewName == StudyView::events)
                moveStripToStudyEvent();
            else
                moveStripToRhythmEvent();
            break;
        case TPageEvent::SelectTime:
            moveStripToTime(viewName);
            break;
        case TPageEvent::DataToggled: {
            const auto* conclusion = pageAs<IConclusionPage>(StudyView::conclusion);
            page(StudyView::dataView)
                .widget()
                ->setVisible(conclusion != nullptr && conclusion->isDataButtonDown());
            refillSummary();
            break;
        }
    }
}

void TMDIChild::beatSelectedInStrip() {
    passBeat(StudyView::ecg, StudyView::data);
    if (isViewVisible(StudyView::average)) passBeat(StudyView::ecg, StudyView::average);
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
    auto* strip = pageAs<IEcgStripPage>(StudyView::ecg);
    if (picker != nullptr && strip != nullptr) strip->showBeat(picker->selectedBeatId());
}

void TMDIChild::refillEvents() {
    if (auto* events = pageAs<IEventListPage>(StudyView::events)) events->updateEvents();
}

void TMDIChild::refillSummary() {
    if (auto* summary = pageAs<IReportSummaryPage>(StudyView::dataView)) summary->updateView();
}

void TMDIChild::moveStripToStudyEvent() {
    const auto* list = pageAs<IEventListPage>(StudyView::events);
    auto* strip = pageAs<IEcgStripPage>(StudyView::ecg);
    if (list == nullptr || strip == nullptr || boundStudy == nullptr ||
        boundStudy->events == nullptr)
        return;
    const int index = list->selectedEventIndex();
    if (index < 0 || index >= boundStudy->events->getCount()) return;
    const THolterEvent* event = boundStudy->events->getEvent(index);
    if (event == nullptr) return;
    const double start = event->drawnStart();
    const double duration = event->drawnDuration();
    strip->setStartTime(TStripMoves::forStudyEvent(start, duration, strip->visibleSpan()));
    strip->setHighlight(start, start + duration);
}

void TMDIChild::moveStripToRhythmEvent() {
    const auto* rhythm = pageAs<IRhythmEventPage>(StudyView::arrhythmia);
    auto* strip = pageAs<IEcgStripPage>(StudyView::ecg);
    if (rhythm == nullptr || strip == nullptr) return;
    const double start = rhythm->selectedEventStart();
    const double end = rhythm->selectedEventEnd();
    strip->setStartTime(TStripMoves::forRhythmEvent(start, end, strip->visibleSpan()));
    strip->setHighlight(start, end);
}

void TMDIChild::moveStripToTime(StudyView viewName) {
    const auto* picker = pageAs<ITimePickingPage>(viewName);
    auto* strip = pageAs<IEcgStripPage>(StudyView::ecg);
    if (picker == nullptr || strip == nullptr) return;
    strip->setStartTime(TStripMoves::forSelectedTime(picker->selectedTime(), strip->signalStart(),
                                                     strip->visibleSpan(),
                                                     viewName == StudyView::graphics));
}

// The pages go first, their widgets before them (a widget may observe the
// study), then the analyses, then the study itself. Nothing may leave a
// destructor: a failed close is logged.
void TMDIChild::closeStudy() {
    for (auto& entry : studyPages) delete entry.second->widget();
    studyPages.clear();
    analysisSet.reset();
    if (boundStudy == nullptr) return;
    try {
        database.closeStudy(std::exchange(boundStudy, nullptr));
    } catch (const std::exception& error) {
        platform::logError("app", error.what());
    }
}
