/*
 * Turns the frame's selection callback into a page event; `events` is captured by reference, so it
 * must outlive the frame.
 */
#include "app/pages/TFrameArrhythmiaPage.h"

TFrameArrhythmiaPage::TFrameArrhythmiaPage(QWidget* parent, IStudyPageEvents& events)
    : frame(std::make_unique<TFrameArrhythmia>(parent)) {
    frame->OnSelectEvent = [&events](QObject*) {
        events.pageEvent(StudyView::Arrhythmia, TPageEvent::SelectEvent);
    };
}
