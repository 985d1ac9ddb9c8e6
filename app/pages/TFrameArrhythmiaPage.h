#pragma once

#include <QPointer>

#include "app/pages/IRhythmEventPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameArrhythmia.h"

// The arrhythmia page of the study window: a focused rhythm event is a
// SelectEvent of view StudyView::arrhythmia, which the window answers by centring the
// strip on the event's span. The page owns the frame, which stops observing
// the study when it goes.
class TFrameArrhythmiaPage : public TStudyPage, public IRhythmEventPage {
public:
    TFrameArrhythmiaPage(QWidget* parent, IStudyPageEvents& events);
    ~TFrameArrhythmiaPage() override { delete frame.data(); }

    QWidget* widget() override { return frame; }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    double selectedEventStart() const override { return frame->selectedEventStart; }
    double selectedEventEnd() const override { return frame->selectedEventEnd; }

private:
    QPointer<TFrameArrhythmia> frame;
};
