#pragma once

#include <memory>

#include "app/pages/IEventListPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameEvents.h"

// The events page of the study window: a selected row is a SelectEvent of
// view StudyView::Events, which the window answers by moving the strip to the event;
// the window refills the page after events change elsewhere. The page owns
// the frame.
class TFrameEventsPage : public TStudyPage, public IEventListPage {
public:
    TFrameEventsPage(QWidget* parent, IStudyPageEvents& events);

    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    int selectedEventIndex() const override { return frame->selectedEventIndex; }
    void updateEvents() override { frame->updateEvents(); }

private:
    std::unique_ptr<TFrameEvents> frame;
};
