#pragma once

// The time series of a trend graphic. Adapters over results implement it; the
// graphic reads it at every drawing and never owns or changes it, so calls
// must be cheap (O(1)).
class ITrendValues {
public:
    virtual int getCount() = 0;
    // Date-time value (days); ascending in i.
    virtual double getTime(int i) = 0;
    virtual double getValue(int i) = 0;

protected:
    ~ITrendValues() = default;
};
