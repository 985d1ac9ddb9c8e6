#pragma once

#include "model/TGroupTrend.h"

// Sum of the values added to each group.
class TSumGroupTrend : public TGroupTrend {
public:
    TSumGroupTrend(int tag, std::string_view description);

protected:
    void accumulate(std::size_t g, double value) override;
};
