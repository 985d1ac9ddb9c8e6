#include "engine/analyses/TNNHistogram.h"

#include <cmath>
#include <vector>

namespace {

constexpr double kBinsPerSecond = 128.0;
constexpr double kBinWidth = 1.0 / kBinsPerSecond;  // s, exactly 0.0078125

std::int64_t square(std::int64_t v) { return v * v; }

}  // namespace

TNNHistogram::TNNHistogram(std::span<const double> intervals) {
    total = static_cast<std::int64_t>(intervals.size());
    for (double v : intervals) {
        const double bin = std::floor(v * kBinsPerSecond);
        // Written so that a NaN also stays out.
        if (!(bin >= 0.0 && bin < kBins)) continue;
        ++counts[static_cast<int>(bin)];
    }
    for (int p = 1; p < kBins; ++p) {
        if (counts[p] > counts[mode]) mode = p;
    }
}

double TNNHistogram::triangularIndex() const {
    if (counts[mode] < 1) return 0.0;
    return static_cast<double>(total / counts[mode]);
}

// The squared error of a triangle (a, m, b) splits into a part over bins 0..m
// that depends on a only and a part over bins m+1..511 that depends on b only.
// The first minimum in (a, then b) order of their sum is therefore the pair of
// first minima of the two parts: the same triangle as trying every pair.
double TNNHistogram::tinn() const {
    if (mode < 1 || mode > kBins - 2) return 0.0;
    std::vector<std::int64_t> left(mode);
    for (int a = 0; a < mode; ++a) left[a] = leftError(a);
    std::vector<std::int64_t> right(kBins - 1 - mode);
    for (int b = mode + 1; b < kBins; ++b) right[b - mode - 1] = rightError(b);
    const int a = firstMinimum(left);
    const int b = mode + 1 + firstMinimum(right);
    return std::floor((b - a) * 1000 * kBinWidth);
}

// Bins 0..m: zero up to a, then the rising side truncated to whole counts.
std::int64_t TNNHistogram::leftError(int a) const {
    const std::int64_t peak = counts[mode];
    std::int64_t error = 0;
    for (int p = 0; p <= a; ++p) error += square(counts[p]);
    for (int p = a + 1; p <= mode; ++p) error += square((p - a) * peak / (mode - a) - counts[p]);
    return error;
}

// Bins m+1..511: the falling side truncated to whole counts, zero from b on.
std::int64_t TNNHistogram::rightError(int b) const {
    const std::int64_t peak = counts[mode];
    std::int64_t error = 0;
    for (int p = mode + 1; p < b; ++p) error += square((b - p) * peak / (b - mode) - counts[p]);
    for (int p = b; p < kBins; ++p) error += square(counts[p]);
    return error;
}

int TNNHistogram::firstMinimum(std::span<const std::int64_t> errors) {
    int best = 0;
    for (int k = 1; k < static_cast<int>(errors.size()); ++k) {
        if (errors[k] < errors[best]) best = k;
    }
    return best;
}
