/*
 * Connects a graphics frame's time selection to the study window's page events.
 */
#include "app/TResultGraphicsStudyPage.h"

TResultGraphicsStudyPage::TResultGraphicsStudyPage(TResultGraphicsPage* frame,
                                                   IStudyPageEvents& events, std::string viewName)
    : frame(frame) {
    // The callback keeps its own copy of the name but only a reference to events, which must
    // therefore outlive the frame.
    frame->OnSelectTime = [&events, viewName = std::move(viewName)](QObject*) {
        events.pageEvent(viewName, TPageEvent::SelectTime);
    };
}

// The QPointer is null when the window has already deleted the widget, and deleting null does
// nothing.
TResultGraphicsStudyPage::~TResultGraphicsStudyPage() { delete frame.data(); }
