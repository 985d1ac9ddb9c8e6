/*
 * Adds each value straight into its group's slot, keeping no state of its own.
 */
#include "model/TSumGroupTrend.h"

TSumGroupTrend::TSumGroupTrend(int tag, std::string_view description)
    : TGroupTrend(tag, description) {}

void TSumGroupTrend::accumulate(std::size_t g, double value) { groups[g] += value; }
