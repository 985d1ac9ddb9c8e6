#pragma once

class TBeat;
class TQRSDetector;

// Told of every beat a QRS detector appends to its beat list, synchronously,
// right after the append and on the thread that drives the detector. The
// beat is the detector's working copy: read it during the call, copy what is
// needed. An observer may remove itself from inside the call; it must not
// call step or finish of the detector.
class IQRSDetectorObserver {
public:
    virtual void beatDetected(TQRSDetector* detector, const TBeat& beat) = 0;

protected:
    ~IQRSDetectorObserver() = default;
};
