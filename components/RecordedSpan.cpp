/*
 * Cuts a held span down to a window and renumbers it from the window's start, in 64 bits so that
 * large positions do not overflow.
 */
#include "components/RecordedSpan.h"

#include "model/TSignal.h"

RecordedSpan RecordedSpan::of(const TSignal& signal, long long first, int count) {
    return RecordedSpan{0, signal.getSampleCount()}.window(first, count);
}

RecordedSpan RecordedSpan::window(long long first, int count) const {
    const long long n = std::max(count, 0);
    // With 100 held samples, window(90, 20) gives [0, 10) and window(-5, 20) gives [5, 20). Using
    // f as the lower limit for the end keeps a window beyond the recording empty, not reversed.
    const long long f = std::clamp(from - first, 0LL, n);
    return {static_cast<int>(f), static_cast<int>(std::clamp(to - first, f, n))};
}
