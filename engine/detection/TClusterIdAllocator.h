#pragma once

#include <vector>

// The cluster ids of the groups of one classification run. Group g numbers its
// clusters from g x rangeSize + 1 on (1, 100001, 200001, 300001 with four
// groups). A group whose next id would reach the first id of the group after
// it continues from one range shared by all groups, above the last group's
// range (400001, 400002, ... with four groups), so two clusters never share
// an id and every id is 1 or more. Single-threaded.
class TClusterIdAllocator {
public:
    static constexpr int kRangeSize = 100000;

    // groupCount >= 1; rangeSize >= 1 (smaller ranges serve the tests).
    explicit TClusterIdAllocator(int groupCount, int rangeSize = kRangeSize);

    int getGroupCount() const { return static_cast<int>(nextIds.size()); }
    // g x rangeSize + 1 for a group index g in [0, groupCount).
    int getFirstId(int group) const;
    // A new id for the group (g in [0, groupCount)).
    int takeId(int group);

private:
    int rangeSize;
    std::vector<int> nextIds;
    int nextSharedId;
};
