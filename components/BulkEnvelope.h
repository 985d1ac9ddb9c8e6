#pragma once

class TSignal;

// Column minimums and maximums of a stretch of one channel, split exactly as
// TChannel::getEnvelope splits it (n / columns samples per column, the
// remainder spread by error accumulation, neighbouring columns joined, every
// ((n / columns - 1) >> 4) + 1-th sample read, a marker sample replaced by the
// one after it), but over samples read in one bulk read of the signal's
// blocks instead of one cache look-up per sample: a full-disclosure page reads
// about two million samples per drawing.
class BulkEnvelope {
public:
    // Writes columns values into mins and maxs; nothing when n < columns or
    // either is not positive.
    static void compute(TSignal& signal, int channel, int start, int n, int columns, int marker,
                        int* mins, int* maxs);
    // The same over samples[0..n], samples[n] being the sample after the
    // stretch (the replacement of a marker at its end).
    static void fromSamples(const int* samples, int n, int columns, int marker, int* mins,
                            int* maxs);
};
