#include "app/pages/TResultGraphicsStudyPage.h"

TResultGraphicsStudyPage::TResultGraphicsStudyPage(TResultGraphicsPage* frame,
                                                   IStudyPageEvents& events, StudyView view)
    : frame(frame) {
    frame->OnSelectTime = [&events, view](QObject*) {
        events.pageEvent(view, TPageEvent::SelectTime);
    };
}

TResultGraphicsStudyPage::~TResultGraphicsStudyPage() { delete frame.data(); }
