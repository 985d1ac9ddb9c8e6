#pragma once

#include <vector>

#include "model/TResult.h"

// A time series of (time, value) points in the order added; nothing sorts
// them. Times are seconds from the start of the recording by convention.
// Group trends override every operation, so readers treat both alike.
class TTrend : public TResult {
public:
    TTrend(int tag, std::string_view description);

    virtual void clear();
    virtual void add(double time, double value);
    virtual int getCount() const;
    // Out-of-range indexes read 0.0 and are ignored by setValue.
    virtual double getTime(int index) const;
    virtual double getValue(int index) const;
    virtual void setValue(int index, double value);

private:
    bool holds(int index) const;

    std::vector<double> times;
    std::vector<double> values;
};
