#pragma once

#include <memory>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameData.h"

// The beat data panel beside the page area (StudyView::Data): the window hands it
// the beat selected in the ECG strip. The page owns the frame and stops it
// observing the study when it goes.
class TFrameDataPage : public TStudyPage, public IBeatFollowingPage {
public:
    TFrameDataPage(QWidget* parent, IStudyPageEvents&)
        : frame(std::make_unique<TFrameData>(parent)) {}

    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    void selectBeat(int beatId) override { frame->selectBeat(beatId); }

private:
    std::unique_ptr<TFrameData> frame;
};
