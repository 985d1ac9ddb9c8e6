#pragma once

// The values a histogram graphic counts; not owned by the graphic.
class IHistogramValues {
public:
    virtual int getCount() = 0;
    virtual double getValue(int i) = 0;

protected:
    ~IHistogramValues() = default;
};
