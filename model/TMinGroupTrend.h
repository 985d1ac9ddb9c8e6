#pragma once

#include "model/TExtremeGroupTrend.h"

// Smallest value of each group; 0.0 while the group is empty.
class TMinGroupTrend : public TExtremeGroupTrend {
public:
    TMinGroupTrend(int tag, std::string_view description);

protected:
    bool replaces(double value, double current) const override;
};
