#include "app/pages/TFrameEventsPage.h"

TFrameEventsPage::TFrameEventsPage(QWidget* parent, IStudyPageEvents& events)
    : frame(new TFrameEvents(parent)) {
    frame->OnSelectEvent = [&events](QObject*) {
        events.pageEvent(StudyView::events, TPageEvent::SelectEvent);
    };
}
