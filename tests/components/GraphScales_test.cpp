/*
 * Checks the arithmetic behind graph axes without drawing anything: splitting values into mantissa
 * and exponent, choosing steps, listing ticks, and placing and formatting labels. The tables
 * favour edges, such as values just past a step, labels at the end of their range and numbers that
 * are not finite. Two tests cover the trend's own time scale.
 */
#include "components/GraphScales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "components/TrendRenderer.h"

TEST(GraphScaleArithmetic, SplitMantissaExponentTable) {
    struct Case {
        double v, m;
        int e;
    };
    const Case cases[] = {{0, 0, 0},        {5, 5, 0},       {12.5, 1.25, 1},
                          {0.037, 3.7, -2}, {-250, -2.5, 2}, {1, 1, 0}};
    for (const Case& c : cases) {
        double m = 0;
        // Starts at a value no case expects, so an exponent left unset would fail.
        int e = 99;
        splitMantissaExponent(c.v, m, e);
        EXPECT_NEAR(m, c.m, 1e-9) << c.v;
        EXPECT_EQ(e, c.e) << c.v;
    }
    double m = 0;
    int e = 99;
    // Infinity and NaN have no decimal exponent; 0 is expected, and the mantissa is left
    // unchecked.
    splitMantissaExponent(std::numeric_limits<double>::infinity(), m, e);
    EXPECT_EQ(e, 0);
    splitMantissaExponent(std::nan(""), m, e);
    EXPECT_EQ(e, 0);
}

// The trend's value interval is split at any scale: 1 <= |m| < 10 and
// m * 10^e is the value, from the least subnormal to the largest double.
TEST(GraphScaleArithmetic, SplitMantissaExponentAtTheEdgesOfTheRange) {
    for (double v : {std::numeric_limits<double>::denorm_min(), 1e-300, 0.1, 0.999999999999,
                     9.999999999999, 10.0, 1e308, std::numeric_limits<double>::max(), -1e-5}) {
        double m = 0;
        int e = 0;
        splitMantissaExponent(v, m, e);
        EXPECT_GE(std::abs(m), 1) << v;
        EXPECT_LT(std::abs(m), 10) << v;
        // Compared as logarithms because multiplying back can leave the range of a double: for the
        // least subnormal, the power 10^-324 alone would round to zero.
        EXPECT_NEAR(std::log10(std::abs(m)) + e, std::log10(std::abs(v)), 1e-9) << v;
    }
}

// A label of 18 pixels needs two steps at 10 pixels each but one at 20. The first tick is the
// first multiple of the step at or above the start: -1.5 gives -1, and 2 stays 2. The last check
// reaches the limit of 10000 ticks.
TEST(GraphScaleArithmetic, StepsAndFirstTicks) {
    EXPECT_DOUBLE_EQ(graph::drawnStep(18, 10, 1), 2);  // 10 px per tick: two ticks leave room
    EXPECT_DOUBLE_EQ(graph::drawnStep(18, 20, 1), 1);
    EXPECT_DOUBLE_EQ(graph::firstTick(-1.5, 1), -1);
    EXPECT_DOUBLE_EQ(graph::firstTick(2, 1), 2);
    EXPECT_EQ(graph::ticks(0, 1e-300, [](double) { return true; }).size(), 10000u);
}

TEST(GraphScaleArithmetic, NiceStepIsTwoFiveOrTenTimesAPowerOfTen) {
    const std::vector<std::pair<double, double>> cases = {
        {1, 2},    {2, 2},       {2.01, 5},  {5, 5},   {5.5, 10},
        {9.9, 10}, {0.03, 0.05}, {120, 200}, {0.7, 1}, {4e-7, 5e-7}};
    for (const auto& [least, step] : cases) EXPECT_DOUBLE_EQ(graph::niceStep(least), step) << least;
}

// The comparison is exact, so the ticks must come from repeated addition: the sixth is 0.6 when
// added up, while 6 * 0.1 is 0.6000000000000001. The limit of 0.65 stops the list before 0.7.
TEST(GraphScaleArithmetic, TicksAddTheStepToThePreviousTick) {
    double expected = 0.1;
    std::vector<double> sums;
    for (int k = 0; k < 6; ++k, expected += 0.1) sums.push_back(expected);
    EXPECT_EQ(graph::ticks(0.1, 0.1, [](double t) { return t < 0.65; }), sums);
    // A step too small to move the value still ends after 10,000 ticks.
    EXPECT_EQ(graph::ticks(1e20, 1, [](double) { return true; }), std::vector<double>(10000, 1e20));
}

// Such input must give an empty list at once; a step of 0, for one, would otherwise repeat the
// first tick up to the limit.
TEST(GraphScaleArithmetic, NoTicksWithoutAFiniteStartAndAPositiveFiniteStep) {
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    for (const auto& [first, step] : std::vector<std::pair<double, double>>{
             {nan, 1}, {inf, 1}, {-inf, 1}, {0, inf}, {0, nan}, {0, 0}, {0, -1}})
        EXPECT_TRUE(graph::ticks(first, step, [](double) { return true; }).empty())
            << first << " " << step;
}

TEST(GraphScaleArithmetic, AVerticalLabelNearTheTopStaysInsideItsScale) {
    const graph::Area scale = graph::layoutOf(300, 200).verticalScale;
    // The label is 17 high and centred on y with a whole-number half of 8: 100 gives 92 and 8
    // gives 0. For y = 2 the result would be -6 and is held at 0.
    for (const auto& [y, top] : std::vector<std::pair<int, int>>{{100, 92}, {8, 0}, {2, 0}, {0, 0}})
        EXPECT_EQ(graph::verticalLabelTop(scale, y, 17), top) << y;
}

TEST(GraphScaleArithmetic, ClockFormatsAreThoseThatFormatADate) {
    EXPECT_FALSE(graph::isClockFormat("0.00"));
    EXPECT_FALSE(graph::isClockFormat("###0"));
    EXPECT_FALSE(graph::isClockFormat(""));
    EXPECT_TRUE(graph::isClockFormat("hh:mm"));
    // Clock values are fractions of a day, so 0.5 is noon.
    EXPECT_EQ(graph::axisLabel("hh:mm", 0.5), "12:00");
    // 2.25 is exact in binary, so this shows a half rounded up; rounding to even would give 2.2.
    EXPECT_EQ(graph::axisLabel("0.0", 2.25), "2.3");
}

// A step is taken as soon as it is not below the seconds asked for: 1800 keeps 1800, while 1801
// moves on to 3600.
TEST(TrendScaleArithmetic, TimeStepIsTheFirstListedStepThatFits) {
    struct Case {
        double s;
        int step;
    };
    for (const Case& c :
         {Case{0.5, 1}, Case{1, 1}, Case{4, 5}, Case{29, 30}, Case{1800, 1800}, Case{1801, 3600}}) {
        EXPECT_EQ(TrendRenderer::timeStepSeconds(c.s), c.step) << c.s;
    }
}

// With a start of 0 and one pixel per second from x = 40, seconds 1 and 2 both land on 42, and 41
// is skipped.
TEST(TrendScaleArithmetic, TimeToPixelRoundsHalvesToEven) {
    // rint((t - start) * kx + 0.5): 0 -> 0, 1 -> 2, 2 -> 2.
    EXPECT_EQ(TrendRenderer::timeToX(40, 0, 0, 1), 40);
    EXPECT_EQ(TrendRenderer::timeToX(40, 1, 0, 1), 42);
    EXPECT_EQ(TrendRenderer::timeToX(40, 2, 0, 1), 42);
}

// A label starts at its centre less half its size, held between 0 and 100 less its size: 95 would
// give 85 and is moved to 80.
TEST(GraphScaleArithmetic, LabelsStayWholeInsideTheirRange) {
    const struct {
        int centre, size, start;
    } cases[] = {{50, 20, 40}, {0, 20, 0}, {5, 20, 0}, {100, 20, 80}, {95, 20, 80}};
    for (const auto& c : cases) EXPECT_EQ(graph::labelStart(c.centre, c.size, 0, 100), c.start);
}

// Touching the end still fits, 10 + 40 = 50, while one pixel further on either side does not.
TEST(GraphScaleArithmetic, ALabelFitsOnlyWhenWholeInsideItsRange) {
    const struct {
        int start, size;
        bool fits;
    } cases[] = {{10, 40, true}, {9, 40, false}, {11, 40, false}, {20, 0, true}, {60, 1, false}};
    for (const auto& c : cases)
        EXPECT_EQ(graph::labelFits(c.start, c.size, 10, 50), c.fits) << c.start << "+" << c.size;
}
