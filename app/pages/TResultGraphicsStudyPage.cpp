/*
 * Relays picked times under the view given at construction, since several pages share this class.
 */
#include "app/pages/TResultGraphicsStudyPage.h"

TResultGraphicsStudyPage::TResultGraphicsStudyPage(std::unique_ptr<TResultGraphicsPage> frame,
                                                   IStudyPageEvents& events, StudyView view)
    : frame(std::move(frame)) {
    // The parameter of the same name is already moved from and null here.
    this->frame->OnSelectTime = [&events, view](QObject*) {
        events.pageEvent(view, TPageEvent::SelectTime);
    };
}
