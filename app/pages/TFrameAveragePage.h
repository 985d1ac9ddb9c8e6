#pragma once

#include <memory>

#include "app/pages/IBeatFollowingPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameAverage.h"

// The average beat page of the study window: the window hands it the strip's
// selected beat when the page is shown and while it is visible. The page owns
// the frame and reads the colour group of the window's settings store.
class TFrameAveragePage : public TStudyPage, public IBeatFollowingPage {
public:
    TFrameAveragePage(QWidget* parent, IStudyPageEvents& events)
        : frame(std::make_unique<TFrameAverage>(parent, events.settingsStore())) {}

    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    void selectBeat(int beatId) override { frame->selectBeat(beatId); }

private:
    std::unique_ptr<TFrameAverage> frame;
};
