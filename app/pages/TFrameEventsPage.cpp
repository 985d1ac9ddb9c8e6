/*
 * Reports a row selection as a page event; the receiver then asks selectedEventIndex which event
 * it was.
 */
#include "app/pages/TFrameEventsPage.h"

TFrameEventsPage::TFrameEventsPage(QWidget* parent, IStudyPageEvents& events)
    : frame(std::make_unique<TFrameEvents>(parent)) {
    frame->OnSelectEvent = [&events](QObject*) {
        events.pageEvent(StudyView::Events, TPageEvent::SelectEvent);
    };
}
