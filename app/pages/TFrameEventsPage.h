#pragma once

#include <QPointer>

#include "app/pages/IEventListPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameEvents.h"

// The events page of the study window: a selected row is a SelectEvent of
// view StudyView::events, which the window answers by moving the strip to the event;
// the window refills the page after events change elsewhere. The page owns
// the frame.
class TFrameEventsPage : public TStudyPage, public IEventListPage {
public:
    TFrameEventsPage(QWidget* parent, IStudyPageEvents& events);
    ~TFrameEventsPage() override { delete frame.data(); }

    QWidget* widget() override { return frame; }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    int selectedEventIndex() const override { return frame->selectedEventIndex; }
    void updateEvents() override { frame->updateEvents(); }

private:
    QPointer<TFrameEvents> frame;
};
