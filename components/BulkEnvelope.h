#pragma once

#include "components/RecordedSpan.h"

class TSignal;

// Column minimums and maximums of a stretch of one channel, split exactly as
// TChannel::getEnvelope splits it (n / columns samples per column, the
// remainder spread by error accumulation, neighbouring columns joined, every
// ((n / columns - 1) >> 4) + 1-th sample read, a marker sample replaced by the
// one after it), but over samples read in one bulk read of the signal's
// blocks instead of one cache look-up per sample: a full-disclosure page reads
// about two million samples per drawing.
//
// Only the recorded samples count: a position of the stretch outside the
// recording takes the value of the nearest recorded one. Both return the
// columns [from, to) that hold a recorded sample, the only ones to draw;
// empty, with nothing written, when the stretch holds none.
class BulkEnvelope {
public:
    // Writes the columns of the stretch [start, start + n) of the channel;
    // nothing when n < columns or either is not positive.
    static RecordedSpan compute(TSignal& signal, int channel, int start, int n, int columns,
                                int marker, int* mins, int* maxs);
    // The same over samples[0..n], samples[n] being the sample after the
    // stretch (the replacement of a marker at its end), of which `held` are
    // recorded.
    static RecordedSpan fromSamples(const int* samples, int n, int columns, int marker, int* mins,
                                    int* maxs, RecordedSpan held = {});
    // The column of a split of n samples into `columns` that holds sample s
    // (0 <= s < n).
    static int columnOf(int n, int columns, int s);
};
