#pragma once

#include <memory>

#include "app/pages/IBeatPickingPage.h"
#include "app/pages/IEcgStripPage.h"
#include "app/pages/TStudyPage.h"
#include "views/TFrameECG.h"

// The ECG strip as a page of the study window: its frame events become page
// events of view StudyView::ECG, and the window moves the strip through it. The page
// owns the frame and stops it observing the study when it goes.
class TFrameECGPage : public TStudyPage, public IEcgStripPage, public IBeatPickingPage {
public:
    TFrameECGPage(QWidget* parent, IStudyPageEvents& events);

    QWidget* widget() override { return frame.get(); }
    void setStudy(THolterStudy* study) override { frame->setStudy(study); }
    int selectedBeatId() const override { return frame->selectedBeatId; }
    void showBeat(int beatId) override { frame->showBeat(beatId); }
    double visibleSpan() const override;
    double signalStart() const override;
    void setStartTime(double seconds) override;
    void setHighlight(double fromSeconds, double toSeconds) override;
    report::StudyWindowStrip reportStrip() const override;

private:
    std::unique_ptr<TFrameECG> frame;
};
