/*
 * Sorts timed values into groups of equal length and leaves the way a group combines them to
 * accumulate. setup fixes the interval and the number of groups that add relies on; values outside
 * those groups are dropped. Clearing zeroes the groups, then calls resetGroups so that a subclass
 * can restart its own state.
 */
#include "model/TGroupTrend.h"

#include <algorithm>
#include <climits>
#include <cmath>

TGroupTrend::TGroupTrend(int tag, std::string_view description) : TTrend(tag, description) {}

void TGroupTrend::clear() { emptyGroups(); }

void TGroupTrend::resetGroups() {}

void TGroupTrend::emptyGroups() {
    std::fill(groups.begin(), groups.end(), 0.0);
    // Must run once groups has its final size, because TExtremeGroupTrend sizes its flags from it.
    resetGroups();
}

void TGroupTrend::add(double time, double value) {
    // Checked on the double so that huge quotients and NaN never reach an
    // integer conversion; trunc(-0.5) is -0.0, which still passes as group 0.
    const double group = std::trunc(time / interval);
    // With interval 60, time 125 gives group 2; NaN fails both comparisons and is dropped.
    if (group >= 0.0 && group < static_cast<double>(groups.size())) {
        accumulate(static_cast<std::size_t>(group), value);
    }
}

int TGroupTrend::getCount() const {
    return groups.size() > static_cast<std::size_t>(INT_MAX) ? INT_MAX
                                                             : static_cast<int>(groups.size());
}

// Start of the group: index 2 at interval 60 gives 120. The index is not range-checked.
double TGroupTrend::getTime(int index) const { return index * interval; }

bool TGroupTrend::isGroup(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < groups.size();
}

double TGroupTrend::getValue(int index) const {
    return isGroup(index) ? groups[static_cast<std::size_t>(index)] : 0.0;
}

void TGroupTrend::setValue(int index, double value) {
    if (isGroup(index)) {
        groups[static_cast<std::size_t>(index)] = value;
    }
}

void TGroupTrend::setup(double newInterval, std::uint32_t groupCount) {
    interval = newInterval;
    // resize keeps the values of surviving groups, so emptyGroups has to follow.
    groups.resize(groupCount);
    emptyGroups();
}

double TGroupTrend::getInterval() const { return interval; }
