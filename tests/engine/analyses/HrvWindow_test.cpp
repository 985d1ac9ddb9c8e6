/*
 * Tests how a time window selects samples from an NN series. Both limits are exclusive, and a
 * window whose start lies after its end wraps: it takes the samples after the start, then those
 * before the end. The parameterised cases check contents and order through forEach, and the count
 * through size(). The last two tests cover the index searches, whose clamping matters most to
 * wrapping windows.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/analyses/TNNSeries.h"

namespace {

// NN samples at the given times; each value is its time / 10 so a window's
// contents name the samples it took.
TNNSeries seriesAt(const std::vector<double>& times) {
    TNNSeries series;
    for (double t : times) series.add(t, t / 10.0);
    return series;
}

std::vector<double> windowTimes(const TNNSeries& series, double from, double to) {
    std::vector<double> taken;
    // Multiplying by 10 turns each value back into its time, up to rounding, which is why the test
    // compares with EXPECT_DOUBLE_EQ.
    series.window(from, to).forEach([&taken](double v) { taken.push_back(v * 10.0); });
    return taken;
}

struct WindowCase {
    const char* what;
    std::vector<double> times;
    double from;
    double to;
    // In visiting order, so a wrapping window lists the late samples first.
    std::vector<double> expected;
};

class HrvWindow : public testing::TestWithParam<WindowCase> {};

TEST_P(HrvWindow, TakesExactlyTheSamplesInsideTheWindow) {
    const WindowCase& c = GetParam();
    const TNNSeries series = seriesAt(c.times);
    const std::vector<double> taken = windowTimes(series, c.from, c.to);
    // The sizes must match before the loop, which indexes expected by positions in taken.
    ASSERT_EQ(taken.size(), c.expected.size()) << c.what;
    for (std::size_t k = 0; k < taken.size(); ++k) EXPECT_DOUBLE_EQ(taken[k], c.expected[k]);
    // size() has to agree with the number of samples forEach visits, also when the window is in
    // two parts.
    EXPECT_EQ(series.window(c.from, c.to).size(), static_cast<int>(c.expected.size()));
}

// Defined ahead of the table that copies it, as objects in one source file are initialised in
// order.
const std::vector<double> oneToTen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// Equal limits mean an empty window and not a full wrap. In "all before" the start is exactly on
// sample 10, which is therefore excluded. In the gap case no sample lies near the limits, so the
// search must work by time and not by position.
INSTANTIATE_TEST_SUITE_P(
    Cases, HrvWindow,
    testing::Values(WindowCase{"inner", oneToTen, 2.5, 5.5, {3, 4, 5}},
                    WindowCase{"limits excluded", oneToTen, 3, 5, {4}},
                    WindowCase{"whole", oneToTen, 0, 100, oneToTen},
                    WindowCase{"between samples", oneToTen, 3.2, 3.8, {}},
                    WindowCase{"all before", oneToTen, 10, 20, {}},
                    WindowCase{"all after", oneToTen, -5, 0.5, {}},
                    WindowCase{"empty series", {}, 0, 100, {}},
                    WindowCase{"equal limits on a sample", oneToTen, 5, 5, {}},
                    WindowCase{"equal limits between samples", oneToTen, 5.5, 5.5, {}},
                    WindowCase{"wrapping", oneToTen, 8.5, 2.5, {9, 10, 1, 2}},
                    // The clamped searches would add sample 10 (after the start) or
                    // sample 1 (before the end); neither lies in the window.
                    WindowCase{"wrapping, nothing after start", oneToTen, 10.5, 2.5, {1, 2}},
                    WindowCase{"wrapping, nothing before end", oneToTen, 8.5, 0.5, {9, 10}},
                    WindowCase{"wrapping, nothing at all", oneToTen, 10.5, 0.5, {}},
                    WindowCase{"wrapping over a gap", {1, 2, 9, 10}, 8.5, 2.5, {9, 10, 1, 2}},
                    WindowCase{"wrapping, limits on samples", oneToTen, 9, 2, {10, 1}}));

// Of equal times all are skipped: after 2.0 comes index 3. For 3.0 and 9.0 no sample is later, yet
// the last index is returned, so a caller must compare that sample's time before using it. An
// empty series also gives 0, which is then not a valid index.
TEST(HrvWindowSearch, FirstIndexAfterClampsToTheLastSample) {
    const TNNSeries series = seriesAt({1, 2, 2, 3});
    const auto times = series.getTimes();
    EXPECT_EQ(TNNSeries::firstIndexAfter(times, 0.0), 0);
    EXPECT_EQ(TNNSeries::firstIndexAfter(times, 1.0), 1);
    EXPECT_EQ(TNNSeries::firstIndexAfter(times, 2.0), 3);
    EXPECT_EQ(TNNSeries::firstIndexAfter(times, 3.0), 3);
    EXPECT_EQ(TNNSeries::firstIndexAfter(times, 9.0), 3);
    EXPECT_EQ(TNNSeries::firstIndexAfter({}, 1.0), 0);
}

TEST(HrvWindowSearch, LastIndexBeforeClampsToTheFirstSample) {
    const TNNSeries series = seriesAt({1, 2, 2, 3});
    const auto times = series.getTimes();
    EXPECT_EQ(TNNSeries::lastIndexBefore(times, 9.0), 3);
    EXPECT_EQ(TNNSeries::lastIndexBefore(times, 3.0), 2);
    EXPECT_EQ(TNNSeries::lastIndexBefore(times, 2.0), 0);
    EXPECT_EQ(TNNSeries::lastIndexBefore(times, 1.0), 0);
    EXPECT_EQ(TNNSeries::lastIndexBefore(times, 0.0), 0);
    EXPECT_EQ(TNNSeries::lastIndexBefore({}, 1.0), 0);
}

}  // namespace
