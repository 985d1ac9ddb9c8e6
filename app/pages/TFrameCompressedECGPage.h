#pragma once

#include <memory>

#include "app/pages/IBeatPickingPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameCompressedECG.h"

// The full-disclosure page of the study window: a beat picked on it is a
// SelectBeat event of view StudyView::CompressedECG, which the window shows in the
// strip. The page owns the frame and stops it observing the study when it goes.
class TFrameCompressedECGPage : public TStudyPage, public IBeatPickingPage {
public:
    TFrameCompressedECGPage(QWidget* parent, IStudyPageEvents& events);

    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    int selectedBeatId() const override { return frame->selectedBeatId; }

private:
    std::unique_ptr<TFrameCompressedECG> frame;
};
