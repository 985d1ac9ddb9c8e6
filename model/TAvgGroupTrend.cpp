/*
 * Keeps a sum and a count beside each group; resetGroups sizes both to `groups`, so it must run
 * before accumulate indexes them.
 */
#include "model/TAvgGroupTrend.h"

TAvgGroupTrend::TAvgGroupTrend(int tag, std::string_view description)
    : TGroupTrend(tag, description) {}

void TAvgGroupTrend::resetGroups() {
    sums.assign(groups.size(), 0.0);
    counts.assign(groups.size(), 0);
}

void TAvgGroupTrend::accumulate(std::size_t g, double value) {
    sums[g] += value;
    counts[g] += 1;
    groups[g] = sums[g] / counts[g];
}
