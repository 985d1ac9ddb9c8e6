#pragma once

#include <vector>

#include "model/TGroupTrend.h"

// Mean of the values of each group, recomputed from the running sum and count
// at every value; 0.0 while the group is empty.
class TAvgGroupTrend : public TGroupTrend {
public:
    TAvgGroupTrend(int tag, std::string_view description);

protected:
    void resetGroups() override;
    void accumulate(std::size_t g, double value) override;

private:
    std::vector<double> sums;
    std::vector<int> counts;
};
