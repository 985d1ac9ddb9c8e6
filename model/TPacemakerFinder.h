#pragma once

class TSignal;

// Finds the first sample that equals the pacemaker-spike marker value of a
// recording. The signal is not owned and must outlive the finder.
class TPacemakerFinder {
public:
    // Callers pass the signal's getMarkerValue().
    TPacemakerFinder(TSignal* signal, int markerValue);
    virtual ~TPacemakerFinder() = default;

    // Index of the first marker sample in [start, end), searching channel 0
    // first, then channel 1, and so on; 0 when no channel has one (so a marker
    // at index 0 cannot be told from none).
    int findMarker(int start, int end) const;

private:
    TSignal* signal;
    int markerValue;
};
