/*
 * Adapts plain vectors to the value interfaces of the graphs: a test fills the public vector and
 * hands the object over. Counts are taken from the vector at each call, so later changes to it
 * show at once. Indices are not checked and must stay below the count.
 */
#pragma once

#include <utility>
#include <vector>

#include "components/IHistogramValues.h"
#include "components/IPlot3DValues.h"
#include "components/IPlotValues.h"
#include "components/ITrendValues.h"

// Value sources over plain vectors for the graph tests.
struct VectorTrend : ITrendValues {
    std::vector<std::pair<double, double>> points;  // (time in days, value)
    int getCount() override { return static_cast<int>(points.size()); }
    double getTime(int i) override { return points[static_cast<std::size_t>(i)].first; }
    double getValue(int i) override { return points[static_cast<std::size_t>(i)].second; }
};

struct VectorHistogram : IHistogramValues {
    std::vector<double> values;
    int getCount() override { return static_cast<int>(values.size()); }
    double getValue(int i) override { return values[static_cast<std::size_t>(i)]; }
};

struct VectorPlot : IPlotValues {
    std::vector<std::pair<double, double>> points;
    int getCount() override { return static_cast<int>(points.size()); }
    double getX(int i) override { return points[static_cast<std::size_t>(i)].first; }
    double getY(int i) override { return points[static_cast<std::size_t>(i)].second; }
};

// z(i, j) = rows[j][i], x(i) = i.
struct GridPlot3D : IPlot3DValues {
    std::vector<std::vector<double>> rows;
    // A count of 0 or more wins over the row length. getZ does not look at it, so the rows must
    // hold at least that many values.
    int columns = -1;  // -1: the first row's length
    int getXCount() override {
        return columns >= 0 ? columns : rows.empty() ? 0 : static_cast<int>(rows[0].size());
    }
    int getYCount() override { return static_cast<int>(rows.size()); }
    double getX(int i) override { return i; }
    double getY(int j) override { return j; }
    // With rows {{1, 2}, {3, 4}}, getZ(1, 0) is 2 and getZ(0, 1) is 3.
    double getZ(int i, int j) override {
        return rows[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
    }
};
