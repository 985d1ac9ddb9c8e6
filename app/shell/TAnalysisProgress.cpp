/*
 * Shows an analysis run on a bar, clamping negative totals and ignoring positions beyond the
 * range.
 */
#include "app/shell/TAnalysisProgress.h"

#include <QProgressBar>

void TAnalysisProgress::analysisStarted(int total) {
    bar.setRange(0, total > 0 ? total : 0);
    bar.setValue(0);
    bar.repaint();
}

void TAnalysisProgress::analysisProgress(int done) {
    if (done > bar.maximum()) return;
    bar.setValue(done);
    bar.repaint();
}
