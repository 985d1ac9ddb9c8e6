#pragma once

#include <vector>

#include "model/TGroupTrend.h"

// Population standard deviation (divided by n, not n - 1) of the values of
// each group, from running sums; 0.0 while the group is empty and whenever
// the computed variance is not positive.
class TStDevGroupTrend : public TGroupTrend {
public:
    TStDevGroupTrend(int tag, std::string_view description);

protected:
    void resetGroups() override;
    void accumulate(std::size_t g, double value) override;

private:
    std::vector<double> sums;
    std::vector<double> squares;
    std::vector<int> counts;
};
