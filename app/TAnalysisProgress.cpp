/*
 * Shows an analysis run on a progress bar and repaints it at once, without waiting for the event
 * loop.
 */
#include "app/TAnalysisProgress.h"

#include <QProgressBar>

void TAnalysisProgress::analysisStarted(int total) {
    // A total of zero or less gives the range 0 to 0, which Qt draws as a busy indicator.
    bar_.setRange(0, total > 0 ? total : 0);
    bar_.setValue(0);
    bar_.repaint();
}

void TAnalysisProgress::analysisProgress(int done) {
    if (done > bar_.maximum()) return;
    bar_.setValue(done);
    bar_.repaint();
}
