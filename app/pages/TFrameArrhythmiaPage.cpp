#include "app/pages/TFrameArrhythmiaPage.h"

TFrameArrhythmiaPage::TFrameArrhythmiaPage(QWidget* parent, IStudyPageEvents& events)
    : frame(new TFrameArrhythmia(parent)) {
    frame->OnSelectEvent = [&events](QObject*) {
        events.pageEvent(StudyView::arrhythmia, TPageEvent::SelectEvent);
    };
}
