#include "engine/detection/TAnalyzerDetectorObserver.h"

#include "model/THolterAnalyzer.h"

// Every beat the detector emits goes on, counted or not: the analyses see the
// detector's stream as it comes, without the beat-flag test of a full run.
void TAnalyzerDetectorObserver::beatDetected(TQRSDetector* /*detector*/, const TBeat& beat) {
    analyzer->processBeat(beat);
}
