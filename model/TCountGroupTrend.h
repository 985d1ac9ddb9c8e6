#pragma once

#include "model/TGroupTrend.h"

// Number of values added to each group (as a double).
class TCountGroupTrend : public TGroupTrend {
public:
    TCountGroupTrend(int tag, std::string_view description);

protected:
    void accumulate(std::size_t g, double value) override;
};
