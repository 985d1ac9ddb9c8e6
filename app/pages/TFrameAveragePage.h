#pragma once

#include <QPointer>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameAverage.h"

// The average beat page of the study window: the window hands it the strip's
// selected beat when the page is shown and while it is visible. The page owns
// the frame and reads the colour group of the window's settings store.
class TFrameAveragePage : public TStudyPage, public IBeatFollowingPage {
public:
    TFrameAveragePage(QWidget* parent, IStudyPageEvents& events)
        : frame(new TFrameAverage(parent, events.settingsStore())) {}
    ~TFrameAveragePage() override { delete frame.data(); }

    QWidget* widget() override { return frame; }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    void selectBeat(int beatId) override { frame->selectBeat(beatId); }

private:
    QPointer<TFrameAverage> frame;
};
