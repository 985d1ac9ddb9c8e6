#pragma once

class TProcessingRun;

// Told after every detection step of a processing run, with the gauge value
// (0 to 100), synchronously on the thread that drives the run. The observer
// may cancel the run from inside the call (the run stops before its next
// step) and may remove itself. Not owned by the run.
class IProcessingRunObserver {
public:
    virtual void detectionProgress(TProcessingRun* run, int percent) = 0;

protected:
    ~IProcessingRunObserver() = default;
};
