#pragma once

#include <QPointer>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameData.h"

// The beat data panel beside the page area (StudyView::data): the window hands it
// the beat selected in the ECG strip. The page owns the frame and stops it
// observing the study when it goes.
class TFrameDataPage : public TStudyPage, public IBeatFollowingPage {
public:
    TFrameDataPage(QWidget* parent, IStudyPageEvents&) : frame(new TFrameData(parent)) {}
    ~TFrameDataPage() override { delete frame.data(); }

    QWidget* widget() override { return frame; }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    void selectBeat(int beatId) override { frame->selectBeat(beatId); }

private:
    QPointer<TFrameData> frame;
};
