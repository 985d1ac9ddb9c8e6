/*
 * Joins the strip frame to the study window in both directions. Three frame callbacks go out as
 * page events that carry only the view and the kind, while the window's calls to move, highlight
 * or measure the strip go straight to the frame's ECG display.
 */
#include "app/pages/TFrameECGPage.h"

#include <QComboBox>
#include <QToolButton>

#include "components/TLinearEcgDisplay.h"
#include "platform/qtcore/QtText.h"

TFrameECGPage::TFrameECGPage(QWidget* parent, IStudyPageEvents& events)
    : frame(std::make_unique<TFrameECG>(parent, events.settingsStore())) {
    frame->OnSelectBeat = [&events](QObject*) {
        events.pageEvent(StudyView::ECG, TPageEvent::SelectBeat);
    };
    frame->OnSaveEvent = [&events](QObject*) {
        events.pageEvent(StudyView::ECG, TPageEvent::SaveEvent);
    };
    frame->OnDblClickBeat = [&events](QObject*) {
        events.pageEvent(StudyView::ECG, TPageEvent::DblClickBeat);
    };
}

double TFrameECGPage::visibleSpan() const { return frame->ecgDisplay->getVisibleTime(); }

// Days, unlike the seconds of the other calls here: 12 hours is 0.5, not 43200.
double TFrameECGPage::signalStart() const { return frame->ecgDisplay->paintParams().signalStart; }

void TFrameECGPage::setStartTime(double seconds) { frame->ecgDisplay->setStartTime(seconds); }

void TFrameECGPage::setHighlight(double fromSeconds, double toSeconds) {
    frame->ecgDisplay->setHighlight(fromSeconds, toSeconds);
}

report::StudyWindowStrip TFrameECGPage::reportStrip() const {
    return {qtText::toStdString(frame->cbScale->currentText()), frame->sbFilteredECG->isChecked()};
}
