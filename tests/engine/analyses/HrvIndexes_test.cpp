/*
 * Tests the two geometric indexes computed from a histogram of NN intervals with 512 bins of 1/128
 * s, covering 0 to 4 s. Simple histograms have their answers written out; for the rest, a
 * brute-force search over all triangles gives the expected TINN. That search must keep the same
 * tie rules and integer rounding as the class, or the exact comparisons fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "engine/analyses/TNNHistogram.h"

namespace {

// NN intervals at the centre of histogram bin `bin`, `count` times.
void addBin(std::vector<double>& intervals, int bin, int count) {
    // The half-bin offset keeps rounding from moving a value into a neighbouring bin. Bin 102
    // gives 102.5 / 128, about 0.801 s.
    for (int k = 0; k < count; ++k) intervals.push_back((bin + 0.5) / 128.0);
}

// Every triangle tried in (a, then b) order, as the index is defined.
double exhaustiveTinn(const std::vector<double>& intervals) {
    std::array<std::int64_t, 512> h{};
    for (double v : intervals) {
        const double bin = std::floor(v * 128);
        if (bin >= 0 && bin < 512) ++h[static_cast<int>(bin)];
    }
    int m = 0;
    for (int p = 1; p < 512; ++p) {
        // The strict comparison makes the lowest of several equal maxima the mode.
        if (h[p] > h[m]) m = p;
    }
    bool found = false;
    std::int64_t best = 0;
    int bestA = 0;
    int bestB = 0;
    // The base must have a corner on each side of the mode. With the mode at bin 0 or 511 one of
    // the loops has no pass, found stays false and the result is 0; an empty histogram ends the
    // same way with m = 0.
    for (int a = 0; a < m; ++a) {
        for (int b = m + 1; b < 512; ++b) {
            std::int64_t error = 0;
            for (int p = 0; p < 512; ++p) {
                // The triangle is 0 at a and b and h[m] at the mode. Outside it t stays 0, so
                // counts left uncovered add their full square to the error. The divisions
                // truncate.
                std::int64_t t = 0;
                if (p > a && p <= m) t = (p - a) * h[m] / (m - a);
                if (p > m && p < b) t = (b - p) * h[m] / (b - m);
                error += (t - h[p]) * (t - h[p]);
            }
            // Ties keep the first triangle found: the smallest a, then the smallest b.
            if (!found || error < best) {
                found = true;
                best = error;
                bestA = a;
                bestB = b;
            }
        }
    }
    return found ? std::floor((bestB - bestA) * 1000 * 0.0078125) : 0.0;
}

TEST(HrvIndexes, OneFullBinGivesIndexOneAndTheNarrowestTriangle) {
    // Bins 1 and 510 are the outermost modes that still have a neighbour on both sides. The base
    // of two bins is 15.625 ms, rounded down.
    for (int bin : {1, 102, 510}) {
        std::vector<double> intervals;
        addBin(intervals, bin, 40);
        const TNNHistogram histogram(intervals);
        EXPECT_EQ(histogram.triangularIndex(), 1.0) << bin;
        EXPECT_EQ(histogram.tinn(), 15.0) << bin;
    }
}

TEST(HrvIndexes, AModeAtEitherEndHasNoTinn) {
    for (int bin : {0, 511}) {
        std::vector<double> intervals;
        addBin(intervals, bin, 5);
        addBin(intervals, 100, 2);
        const TNNHistogram histogram(intervals);
        EXPECT_EQ(histogram.tinn(), 0.0) << bin;
        // Seven intervals over a highest count of 5 is 1.4, rounded down to 1.
        EXPECT_EQ(histogram.triangularIndex(), 1.0) << bin;
    }
}

// The value 4.0 falls in bin 512, just past the end. All five intervals count in the total, but
// only the two in range can form the highest bin.
TEST(HrvIndexes, IntervalsOutsideTheHistogramStillCountInTheIndex) {
    std::vector<double> intervals{0.8, 0.8, 4.0, 5.0, 7.5};
    EXPECT_EQ(TNNHistogram(intervals).triangularIndex(), 2.0);  // floor(5 / 2)
}

TEST(HrvIndexes, EmptyHistogramGivesZeros) {
    const TNNHistogram none(std::vector<double>{});
    EXPECT_EQ(none.triangularIndex(), 0.0);
    EXPECT_EQ(none.tinn(), 0.0);
    // There are intervals here but every bin is empty, so the index must not divide by the zero
    // maximum.
    const TNNHistogram outside(std::vector<double>{4.5, 6.0});
    EXPECT_EQ(outside.triangularIndex(), 0.0);
    EXPECT_EQ(outside.tinn(), 0.0);
}

TEST(HrvIndexes, EqualMaximaTakeTheLowestBinAsMode) {
    std::vector<double> intervals;
    addBin(intervals, 60, 3);
    addBin(intervals, 90, 3);
    addBin(intervals, 91, 1);
    // Mode 60: the triangle rises to bin 60 only, so it cannot cover bin 90.
    EXPECT_EQ(TNNHistogram(intervals).triangularIndex(), 2.0);
    EXPECT_EQ(TNNHistogram(intervals).tinn(), exhaustiveTinn(intervals));
}

TEST(HrvIndexes, TinnEqualsTheExhaustiveTriangleSearch) {
    std::mt19937 generator(11);
    // Narrow to wide distributions change how many bins the best triangle covers. Both sides see
    // the same data, so the expected values do not depend on the random numbers.
    for (double spread : {0.02, 0.06, 0.15}) {
        std::normal_distribution<double> nn(0.8, spread);
        std::vector<double> intervals;
        for (int k = 0; k < 3000; ++k) intervals.push_back(std::max(0.3, nn(generator)));
        EXPECT_EQ(TNNHistogram(intervals).tinn(), exhaustiveTinn(intervals)) << spread;
    }
}

}  // namespace
