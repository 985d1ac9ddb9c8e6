#pragma once

#include <vector>

#include "model/TGroupTrend.h"

// Upper median of the values of each group: element floor(n / 2) of the
// group's n values in ascending order (the middle one for odd n, the upper of
// the two middle ones for even n); 0.0 while the group is empty. The value is
// current after every added value, at O(log n) per value: an hourly group of
// a 48 h recording holds thousands of beats, which insertion into a sorted
// list would make quadratic.
class TMedianGroupTrend : public TGroupTrend {
public:
    TMedianGroupTrend(int tag, std::string_view description);

protected:
    void resetGroups() override;
    void accumulate(std::size_t g, double value) override;

private:
    // The values of one group split in two heaps: `lower` (a max-heap) holds
    // the floor(n / 2) smallest values, `upper` (a min-heap) the others, so
    // the upper median is the top of `upper`.
    class Halves {
    public:
        void insert(double value);
        double median() const;

    private:
        void rebalance();

        std::vector<double> lower;
        std::vector<double> upper;
    };

    std::vector<Halves> halves;
};
