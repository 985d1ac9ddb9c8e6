/*
 * Refreshes a group's deviation on each added value from three running totals per group, so the
 * values themselves are not kept.
 */
#include "model/TStDevGroupTrend.h"

#include <cmath>

TStDevGroupTrend::TStDevGroupTrend(int tag, std::string_view description)
    : TGroupTrend(tag, description) {}

void TStDevGroupTrend::resetGroups() {
    sums.assign(groups.size(), 0.0);
    squares.assign(groups.size(), 0.0);
    counts.assign(groups.size(), 0);
}

// Values 2 then 4 give sum 6 and squares 20, so variance (20 - 36 / 2) / 2 = 1.
void TStDevGroupTrend::accumulate(std::size_t g, double value) {
    sums[g] += value;
    squares[g] += value * value;
    counts[g] += 1;
    const double n = counts[g];
    // Rounding can leave a tiny negative variance for equal values; it reads 0.
    const double variance = (squares[g] - sums[g] * sums[g] / n) / n;
    groups[g] = variance > 0.0 ? std::sqrt(variance) : 0.0;
}
