#pragma once

// The points of a 2-D plot; x ascending for the line and bar styles. Not
// owned by the graphic.
class IPlotValues {
public:
    virtual int getCount() = 0;
    virtual double getX(int i) = 0;
    virtual double getY(int i) = 0;

protected:
    ~IPlotValues() = default;
};
