#pragma once

#include "model/IHolterAnalyzerObserver.h"

class QProgressBar;

// The main window's progress panel as the observer of an analysis run: the
// bar goes from 0 to the number of beats. The run happens on the UI thread
// without an event loop, so every change repaints the bar at once. The bar is
// not owned and must outlive the object.
class TAnalysisProgress : public IHolterAnalyzerObserver {
public:
    explicit TAnalysisProgress(QProgressBar& bar) : bar(bar) {}

    // Range 0..total (0..0 for a total of 0 or below), position 0.
    void analysisStarted(int total) override;
    // The position, unless `done` is above the maximum.
    void analysisProgress(int done) override;
    void analysisFinished() override {}

private:
    QProgressBar& bar;
};
