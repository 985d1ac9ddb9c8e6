#pragma once

#include <algorithm>

// The thinning walk of the graph panels over a series ordered by key (time or
// x): drawing starts at the last point before `start` and stops once a point
// at or after `end` has been drawn. A point followed by one at least `dt`
// further is a segment (segment(i, i + 1)); a run of points closer than dt to
// the run's first point i is one stroke (stroke(i, min, max), min and max
// over the run and point i), the walk going on from the run's last point.
// Each point is visited a bounded number of times, so n points cost O(n),
// whatever the keys hold.
template <class Key, class Value, class Segment, class Stroke>
void walkThinned(int n, Key key, Value value, double start, double end, double dt, Segment segment,
                 Stroke stroke) {
    int i = 0;
    while (i < n - 1 && key(i + 1) < start) ++i;
    while (i < n - 1 && key(i) < end) {
        const double ki = key(i);
        if (key(i + 1) - ki >= dt) {
            segment(i, i + 1);
            ++i;
            continue;
        }
        double lo = value(i), hi = lo;
        int k = i + 1;
        for (; k < n && key(k) - ki < dt; ++k) {
            const double v = value(k);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        stroke(i, lo, hi);
        // A key that compares with none (NaN) ends no run: move on regardless.
        i = std::max(k - 1, i + 1);
    }
}
