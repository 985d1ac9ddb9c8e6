/*
 * Scans whole channels in turn, so a marker at 15 in channel 0 wins over one at 12 in channel 1.
 */
#include "model/TPacemakerFinder.h"

#include "model/TSignal.h"

TPacemakerFinder::TPacemakerFinder(TSignal* signal, int markerValue)
    : signal(signal), markerValue(markerValue) {}

int TPacemakerFinder::findMarker(int start, int end) const {
    for (int c = 0; c < signal->getChannelCount(); ++c) {
        for (int i = start; i < end; ++i) {
            if (signal->getSample(c, i) == markerValue) return i;
        }
    }
    return 0;
}
