#include "components/BulkEnvelope.h"

#include <algorithm>
#include <vector>

#include "model/TSignal.h"

void BulkEnvelope::compute(TSignal& signal, int channel, int start, int n, int columns, int marker,
                           int* mins, int* maxs) {
    if (n <= 0 || columns <= 0 || n < columns) return;
    thread_local std::vector<double> values;
    thread_local std::vector<int> samples;
    values.resize(static_cast<std::size_t>(n) + 1);
    samples.resize(values.size());
    signal.readSamples(channel, start, n + 1, values.data());
    for (std::size_t i = 0; i < values.size(); ++i) samples[i] = static_cast<int>(values[i]);
    fromSamples(samples.data(), n, columns, marker, mins, maxs);
}

void BulkEnvelope::fromSamples(const int* samples, int n, int columns, int marker, int* mins,
                               int* maxs) {
    if (n <= 0 || columns <= 0 || n < columns) return;
    thread_local std::vector<int> s;
    // A marker takes the value after it (that one as it is), once for all columns.
    s.assign(samples, samples + n);
    for (int i = 0; i < n; ++i) {
        if (s[static_cast<std::size_t>(i)] == marker)
            s[static_cast<std::size_t>(i)] = samples[i + 1];
    }
    const int q = n / columns;
    const int r = n % columns;
    const int stride = ((q - 1) >> 4) + 1;
    int last = s[0];
    int pos = 0, end = 0, acc = 0;
    for (int c = 0; c < columns; ++c) {
        end += q;
        acc += r;
        if (acc >= columns) {
            acc -= columns;
            end += 1;
        }
        int mn = last, mx = last;
        for (; pos < end; pos += stride) {
            last = s[static_cast<std::size_t>(pos)];
            mn = std::min(mn, last);
            mx = std::max(mx, last);
        }
        mins[c] = mn;
        maxs[c] = mx;
        // The next column starts again at this one's last sample, so that
        // neighbouring strokes join.
        pos = end - 1;
    }
}
