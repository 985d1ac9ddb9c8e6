#pragma once

#include <vector>

#include "model/TGroupTrend.h"

// Common part of the minimum and maximum group trends: a group reports 0.0
// until its first value, then the most extreme value by `replaces`.
class TExtremeGroupTrend : public TGroupTrend {
public:
    TExtremeGroupTrend(int tag, std::string_view description);

protected:
    void resetGroups() override;
    void accumulate(std::size_t g, double value) override;
    // Whether a new value replaces the group's current extreme.
    virtual bool replaces(double value, double current) const = 0;

private:
    // Packed bits: the group has no value yet.
    std::vector<bool> unset;
};
