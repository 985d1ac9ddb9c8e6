#pragma once

#include <memory>

#include "app/pages/ITimePickingPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameTables.h"

// The hourly tables as a page of the study window: a selected row becomes
// the page event SelectTime of view StudyView::Tables, and the window starts the ECG
// strip at selectedTime. The page owns the frame and stops it observing the
// study when it goes.
class TFrameTablesPage : public TStudyPage, public ITimePickingPage {
public:
    TFrameTablesPage(QWidget* parent, IStudyPageEvents& events);

    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    double selectedTime() const override { return frame->selectedTime; }

private:
    std::unique_ptr<TFrameTables> frame;
};
