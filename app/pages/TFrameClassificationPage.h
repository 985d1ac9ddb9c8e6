#pragma once

#include <memory>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/IBeatPickingPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameClassification.h"

// The beat-class page of the study window (StudyView::Classification): a beat
// picked in its gallery is a SelectBeat event, which the window shows in the
// strip; a double click in the strip shows the beat here. The page owns the
// frame and stops it observing the study when it goes.
class TFrameClassificationPage : public TStudyPage,
                                 public IBeatPickingPage,
                                 public IBeatFollowingPage {
public:
    TFrameClassificationPage(QWidget* parent, IStudyPageEvents& events);

    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    int selectedBeatId() const override { return frame->selectedBeatId; }
    void selectBeat(int beatId) override { frame->selectBeat(beatId); }

private:
    std::unique_ptr<TFrameClassification> frame;
};
