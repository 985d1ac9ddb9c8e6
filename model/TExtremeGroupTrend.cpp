/*
 * Keeps one extreme per group, taking the first value unconditionally and leaving later ones to
 * replaces.
 */
#include "model/TExtremeGroupTrend.h"

TExtremeGroupTrend::TExtremeGroupTrend(int tag, std::string_view description)
    : TGroupTrend(tag, description) {}

void TExtremeGroupTrend::resetGroups() { unset.assign(groups.size(), true); }

void TExtremeGroupTrend::accumulate(std::size_t g, double value) {
    // The flag is needed because 0.0 can be a real value: a first -5 must be stored even when
    // larger values win.
    if (unset[g]) {
        unset[g] = false;
        groups[g] = value;
    } else if (replaces(value, groups[g])) {
        groups[g] = value;
    }
}
