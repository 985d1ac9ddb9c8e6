#pragma once

#include <algorithm>
#include <climits>

class TSignal;

// The indices [from, to) of a window of samples that the recording holds.
// A position before the recording's first sample or from its sample count
// on reads 0 without having been recorded: a trace drawn through it would be
// a flat line that a reader may take for asystole, so every drawer of a trace
// draws the held indices only, and a value it needs beyond them (a neighbour
// for interpolation, a column's extremes) is the nearest held sample.
// Unbounded by default: a window whose source does not say where the
// recording ends (a strip read back from its data text) is held whole.
struct RecordedSpan {
    int from = 0;
    int to = INT_MAX;

    // The span of the window of `count` samples from recording index `first`
    // in the signal's recorded samples.
    static RecordedSpan of(const TSignal& signal, long long first, int count);

    bool empty() const { return to <= from; }
    bool holds(long long index) const { return index >= from && index < to; }
    // The held index nearest to `index`; for a span that is not empty.
    int nearest(int index) const { return std::clamp(index, from, to - 1); }
    // The part of the span inside the `count` indices from `first`, counted
    // from `first`.
    RecordedSpan window(long long first, int count) const;
};
