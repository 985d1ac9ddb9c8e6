#include "engine/analyses/TNNSeries.h"

void TNNSeries::clear() {
    times.clear();
    values.clear();
}

void TNNSeries::add(double time, double value) {
    times.push_back(time);
    values.push_back(value);
}

int TNNSeries::getCount() const { return static_cast<int>(times.size()); }

std::span<const double> TNNSeries::getTimes() const { return times; }

std::span<const double> TNNSeries::getValues() const { return values; }

int TNNSeries::firstIndexAfter(std::span<const double> times, double t) {
    int lo = 0;
    int hi = static_cast<int>(times.size()) - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (t < times[mid]) {
            hi = mid;
        } else {
            lo = mid + 1;
        }
    }
    return lo;
}

int TNNSeries::lastIndexBefore(std::span<const double> times, double t) {
    int lo = 0;
    int hi = static_cast<int>(times.size()) - 1;
    while (lo < hi) {
        const int mid = lo + (hi - lo + 1) / 2;
        if (t <= times[mid]) {
            hi = mid - 1;
        } else {
            lo = mid;
        }
    }
    return lo;
}

// The searches clamp to the first or last sample when no sample lies beyond a
// limit; such a clamped sample is outside the window and is left out, so a
// wrapping window never borrows the recording's last or first interval.
TNNWindow TNNSeries::window(double from, double to) const {
    if (times.empty() || from == to) return {};
    const int count = getCount();
    const int i = firstIndexAfter(times, from);
    const int j = lastIndexBefore(times, to);
    const int afterFrom = times[i] > from ? i : count;
    const int beforeTo = times[j] < to ? j + 1 : 0;
    if (from < to) return range(afterFrom, beforeTo);
    TNNWindow wrapped = range(afterFrom, count);
    wrapped.parts[1] = range(0, beforeTo).parts[0];
    return wrapped;
}

TNNWindow TNNSeries::range(int first, int end) const {
    TNNWindow window;
    if (first < end) window.parts[0] = std::span<const double>(values).subspan(first, end - first);
    return window;
}
