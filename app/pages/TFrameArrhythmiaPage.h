#pragma once

#include <memory>

#include "app/pages/IRhythmEventPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameArrhythmia.h"

// The arrhythmia page of the study window: a focused rhythm event is a
// SelectEvent of view StudyView::Arrhythmia, which the window answers by centring the
// strip on the event's span. The page owns the frame, which stops observing
// the study when it goes.
class TFrameArrhythmiaPage : public TStudyPage, public IRhythmEventPage {
public:
    TFrameArrhythmiaPage(QWidget* parent, IStudyPageEvents& events);

    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    double selectedEventStart() const override { return frame->selectedEventStart; }
    double selectedEventEnd() const override { return frame->selectedEventEnd; }

private:
    std::unique_ptr<TFrameArrhythmia> frame;
};
