#pragma once

#include "model/TExtremeGroupTrend.h"

// Largest value of each group; 0.0 while the group is empty.
class TMaxGroupTrend : public TExtremeGroupTrend {
public:
    TMaxGroupTrend(int tag, std::string_view description);

protected:
    bool replaces(double value, double current) const override;
};
