#pragma once

#include "engine/detection/IQRSDetectorObserver.h"

class THolterAnalyzer;

// Feeds every beat a QRS detector appends to an analyzer that is driven from
// outside (attach before the run, detach after it). Neither the analyzer nor
// the detector is owned.
class TAnalyzerDetectorObserver : public IQRSDetectorObserver {
public:
    explicit TAnalyzerDetectorObserver(THolterAnalyzer* analyzer) : analyzer(analyzer) {}
    virtual ~TAnalyzerDetectorObserver() = default;

    void beatDetected(TQRSDetector* detector, const TBeat& beat) override;

private:
    THolterAnalyzer* analyzer;
};
