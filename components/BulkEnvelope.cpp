/*
 * Reduces a long stretch of samples to one minimum and maximum per column. compute reads the
 * stretch into per-thread buffers and hands it to fromSamples, which fills unrecorded positions,
 * replaces markers, splits the stretch and uses columnOf to report which columns hold recorded
 * data.
 */
#include "components/BulkEnvelope.h"

#include <algorithm>
#include <vector>

#include "model/TSignal.h"

RecordedSpan BulkEnvelope::compute(TSignal& signal, int channel, int start, int n, int columns,
                                   int marker, int* mins, int* maxs) {
    if (n <= 0 || columns <= 0 || n < columns) return {0, 0};
    thread_local std::vector<double> values;
    thread_local std::vector<int> samples;
    values.resize(static_cast<std::size_t>(n) + 1);
    samples.resize(values.size());
    signal.readSamples(channel, start, n + 1, values.data());
    for (std::size_t i = 0; i < values.size(); ++i) samples[i] = static_cast<int>(values[i]);
    return fromSamples(samples.data(), n, columns, marker, mins, maxs,
                       RecordedSpan::of(signal, start, n + 1));
}

RecordedSpan BulkEnvelope::fromSamples(const int* samples, int n, int columns, int marker,
                                       int* mins, int* maxs, RecordedSpan held) {
    if (n <= 0 || columns <= 0 || n < columns) return {0, 0};
    held = held.window(0, n + 1);
    // A span that holds only samples[n] counts as empty, since that sample is just a marker's
    // replacement.
    if (held.empty() || held.from >= n) return {0, 0};
    const auto recorded = [&](int i) { return samples[held.nearest(i)]; };
    thread_local std::vector<int> s;
    s.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A marker takes the value after it (that one as it is), once for all columns.
        const int v = recorded(i);
        s[static_cast<std::size_t>(i)] = v == marker ? recorded(i + 1) : v;
    }
    const int q = n / columns;
    const int r = n % columns;
    // Up to 16 samples per column are all read; 100 per column give a stride of 7.
    const int stride = ((q - 1) >> 4) + 1;
    int last = s[0];
    int pos = 0, end = 0, acc = 0;
    for (int c = 0; c < columns; ++c) {
        // With n = 10 and 4 columns, q and r are both 2 and the ends fall at 2, 5, 7 and 10.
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
    return {columnOf(n, columns, held.from), columnOf(n, columns, std::min(held.to, n) - 1) + 1};
}

// The product is formed in 64 bits as it can pass the int range. For n = 10 and 4 columns, sample
// 4 gives (5 * 4 - 1) / 10 = 1 and sample 5 gives 2.
int BulkEnvelope::columnOf(int n, int columns, int s) {
    // Column c starts at sample trunc(c * n / columns).
    return static_cast<int>(((static_cast<long long>(s) + 1) * columns - 1) / n);
}
