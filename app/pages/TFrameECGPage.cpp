#include "app/pages/TFrameECGPage.h"

#include <QComboBox>
#include <QToolButton>

#include "components/TLinearEcgDisplay.h"
#include "platform/qt/QtText.h"

TFrameECGPage::TFrameECGPage(QWidget* parent, IStudyPageEvents& events)
    : frame(new TFrameECG(parent, events.settingsStore())) {
    frame->OnSelectBeat = [&events](QObject*) {
        events.pageEvent(StudyView::ecg, TPageEvent::SelectBeat);
    };
    frame->OnSaveEvent = [&events](QObject*) {
        events.pageEvent(StudyView::ecg, TPageEvent::SaveEvent);
    };
    frame->OnDblClickBeat = [&events](QObject*) {
        events.pageEvent(StudyView::ecg, TPageEvent::DblClickBeat);
    };
}

TFrameECGPage::~TFrameECGPage() { delete frame.data(); }

double TFrameECGPage::visibleSpan() const { return frame->ecgDisplay->getVisibleTime(); }

double TFrameECGPage::signalStart() const { return frame->ecgDisplay->paintParams().signalStart; }

void TFrameECGPage::setStartTime(double seconds) { frame->ecgDisplay->setStartTime(seconds); }

void TFrameECGPage::setHighlight(double fromSeconds, double toSeconds) {
    frame->ecgDisplay->setHighlight(fromSeconds, toSeconds);
}

report::StudyWindowStrip TFrameECGPage::reportStrip() const {
    if (!frame) return {};
    return {qtText::toStdString(frame->cbScale->currentText()), frame->sbFilteredECG->isChecked()};
}
