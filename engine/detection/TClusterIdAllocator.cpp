/*
 * Hands each group ids from its own range and, once that is used up, from a shared run that starts
 * after the last range.
 */
#include "engine/detection/TClusterIdAllocator.h"

#include <algorithm>

TClusterIdAllocator::TClusterIdAllocator(int groupCount, int rangeSize)
    : rangeSize(std::max(1, rangeSize)),
      nextIds(static_cast<std::size_t>(std::max(1, groupCount))),
      nextSharedId(getGroupCount() * this->rangeSize + 1) {
    for (int g = 0; g < getGroupCount(); ++g) nextIds[static_cast<std::size_t>(g)] = getFirstId(g);
}

// With a range size of 100, group 0 owns 1 to 100 and group 1 starts at 101.
int TClusterIdAllocator::getFirstId(int group) const { return group * rangeSize + 1; }

int TClusterIdAllocator::takeId(int group) {
    int& next = nextIds.at(static_cast<std::size_t>(group));
    if (next < getFirstId(group + 1)) return next++;
    return nextSharedId++;
}
