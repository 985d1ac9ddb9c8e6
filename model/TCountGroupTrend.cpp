/*
 * Adds 1.0 per value, whatever the value; add has already checked g.
 */
#include "model/TCountGroupTrend.h"

TCountGroupTrend::TCountGroupTrend(int tag, std::string_view description)
    : TGroupTrend(tag, description) {}

void TCountGroupTrend::accumulate(std::size_t g, double /*value*/) { groups[g] += 1.0; }
