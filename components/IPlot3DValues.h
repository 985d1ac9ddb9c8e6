#pragma once

// A grid of values z(i, j) over nx columns and ny rows; not owned by the
// graphic. getY is not read: rows are spaced evenly.
class IPlot3DValues {
public:
    virtual int getXCount() = 0;
    virtual int getYCount() = 0;
    virtual double getX(int i) = 0;
    virtual double getY(int j) = 0;
    virtual double getZ(int i, int j) = 0;

protected:
    ~IPlot3DValues() = default;
};
