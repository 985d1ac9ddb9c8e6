#pragma once

#include "report/HolterReportHost.h"

// The role of the ECG strip page: the study window moves it to what the
// other pages select. Times are seconds from the recording start unless
// said otherwise.
class IEcgStripPage {
public:
    virtual ~IEcgStripPage() = default;
    // Selects the beat and starts the strip half a span before it.
    virtual void showBeat(int beatId) = 0;
    // The span the strip shows, seconds.
    virtual double visibleSpan() const = 0;
    // The recording start as a date-time value, days.
    virtual double signalStart() const = 0;
    virtual void setStartTime(double seconds) = 0;
    virtual void setHighlight(double fromSeconds, double toSeconds) = 0;
    // The strip's amplitude and filter switch, which the study's report
    // strips follow.
    virtual report::StudyWindowStrip reportStrip() const = 0;
};
