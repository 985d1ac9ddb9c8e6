/*
 * Checks filters sample by sample: where each tap lands, what the tables hold, how constant and
 * sine inputs come out, how sums become 8-bit samples, and whether block filtering agrees with a
 * plain sum. Usually a filter sits between a source in memory and a generated signal, and the test
 * reads from that signal; the block test instead moves a window itself and calls the filter on it.
 * Double output shows the exact sum, while signed char output drops the fraction and stays within
 * -127 to 127, so -128 goes in but does not come out.
 */
#include "engine/detection/TConvolutionFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/detection/DisplayFilterTables.h"
#include "engine/detection/SampleSaturation.h"
#include "engine/detection/TAmplifyFilter.h"
#include "engine/detection/TGeneratedSignal.h"
#include "tests/support/MemorySignal.h"

namespace {

using Signal8 = TGeneratedSignal<signed char, signed char>;
using SignalD = TGeneratedSignal<signed char, double>;
using Filter = TConvolutionFilter<signed char, double>;

MemorySignal constantSignal(int value, int blocks) {
    return MemorySignal(250, {std::vector<int>(static_cast<std::size_t>(blocks * 4096), value)});
}

// Covers the full 8-bit range including -128, and a fixed seed makes a failing sample repeatable.
std::vector<int> noisyEcg(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-128, 127);
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int& x : v) x = value(random);
    return v;
}

// The plain definition: one output at a time, taps in order, through at().
double referenceSum(const std::vector<double>& taps, TFilterWindow<signed char>& window, int i) {
    const int count = static_cast<int>(taps.size());
    // The sum reaches offset samples ahead of i. With 382 taps and i = 0 it runs from 190 down to
    // -191, so at() has to accept indices on both sides of the block. A single tap gives offset -1
    // and reads the sample before i.
    const int offset = count / 2 - 1;
    double sum = 0.0;
    // Floating-point addition depends on its order, so the exact comparison with the block filter
    // holds only while both add the products in the same sequence.
    for (int j = 0; j < count; ++j)
        sum = sum + taps[static_cast<std::size_t>(j)] * window.at(i + offset - j);
    return sum;
}

// The values only need to differ in size and sign, so that a swapped or shifted tap changes the
// sum; dividing by count keeps the sums small.
std::vector<double> waveletLikeTable(int count) {
    std::vector<double> taps(static_cast<std::size_t>(count));
    for (int j = 0; j < count; ++j)
        taps[static_cast<std::size_t>(j)] = std::sin(0.7 * j + 0.3) / count;
    return taps;
}

}  // namespace

// The fraction is cut toward zero, not rounded: 126.9 gives 126 and -0.6 gives 0. The lower limit
// is -127 rather than -128, and NaN ends there too.
TEST(SaturationTest, EightBitOutputRule) {
    const std::pair<double, int> cases[] = {{127.0, 127},   {127.5, 127},        {1000.0, 127},
                                            {126.9, 126},   {-126.9, -126},      {-127.0, -127},
                                            {-127.4, -127}, {-200.0, -127},      {-0.6, 0},
                                            {0.0, 0},       {std::nan(""), -127}};
    for (const auto& [sum, expected] : cases) EXPECT_EQ(saturateSample(sum), expected) << sum;
}

TEST(TConvolutionFilterTest, OffsetIsHalfTheCountMinusOne) {
    // An impulse of 1 at sample 100 shows each tap where it lands.
    std::vector<int> impulse(4096, 0);
    impulse[100] = 1;
    MemorySignal source(250, {impulse});
    const double four[] = {1.0, 2.0, 3.0, 4.0};
    TConvolutionFilter<signed char, double> fourTaps(four, 4);
    SignalD out4(&source, &fourTaps);
    // output i = t0 x(i+1) + t1 x(i) + t2 x(i-1) + t3 x(i-2)
    std::vector<double> got(5);
    // Output 98 reads samples 99 down to 96 and misses the impulse; output 99 meets it with the
    // first tap, and outputs 100 to 102 with the next three.
    out4.readSamples(0, 98, 5, got.data());
    EXPECT_EQ(got, (std::vector<double>{0, 1, 2, 3, 4}));
    TConvolutionFilter<signed char, double> twoTaps(four, 2);  // t0 x(i) + t1 x(i-1)
    SignalD out2(&source, &twoTaps);
    out2.readSamples(0, 99, 4, got.data());
    EXPECT_EQ(std::vector<double>(got.begin(), got.begin() + 4), (std::vector<double>{0, 1, 2, 0}));
    // Integer division decides the odd count: 109 / 2 - 1 = 53, so the middle tap 54 reads the
    // sample one before the output.
    EXPECT_EQ(Filter(notch50HzTaps()).getOffset(), 53);
    EXPECT_EQ(Filter(baselineTaps()).getOffset(), 190);
    EXPECT_EQ(Filter(lowpass35HzTaps()).getOffset(), 30);
}

TEST(TConvolutionFilterTest, DisplayTablesMatchTheirDesign) {
    const auto notch = notch50HzTaps();
    ASSERT_EQ(notch.size(), 109u);
    EXPECT_EQ(notch[54], 0.9634976521);
    EXPECT_EQ(notch[55], -0.0112673151);
    EXPECT_EQ(notch[108], -0.0005324670);
    EXPECT_EQ(notch60HzTaps()[107], 0.0006180812);
    const auto lowpass = lowpass35HzTaps();
    ASSERT_EQ(lowpass.size(), 62u);
    EXPECT_EQ(lowpass[31], 0.3238842645);
    EXPECT_EQ(lowpass[61], 0.0001953022);
    const auto baseline = baselineTaps();
    ASSERT_EQ(baseline.size(), 382u);
    // This tap is 1 - 0.005859375, the input sample less the weight its neighbour carries: the
    // table subtracts a broad local average, which is why a constant comes out as 0.
    EXPECT_EQ(baseline[191], 0.994140625);
    EXPECT_EQ(baseline[190], -0.005859375);
    EXPECT_EQ(baseline[192], -0.0058584213);
    EXPECT_EQ(baseline[0], -0.0000004768);
    EXPECT_EQ(baseline[381], -0.0000004768);
}

TEST(TConvolutionFilterTest, ConstantInputsThroughDisplayTables) {
    struct Case {
        std::span<const double> taps;
        int input;
        int expected;
    };
    // An input of -128 comes out as -127 because of the lower limit, even where the filter leaves
    // a constant unchanged.
    const Case cases[] = {{lowpass35HzTaps(), 100, 100},
                          {notch50HzTaps(), 100, 100},
                          {lowpass35HzTaps(), -128, -127},
                          {notch50HzTaps(), -128, -127},
                          {baselineTaps(), 100, 0}};
    for (const Case& c : cases) {
        MemorySignal source = constantSignal(c.input, 3);
        TConvolutionFilter<signed char, signed char> filter(c.taps);
        Signal8 out(&source, &filter);
        // Sample 6000 lies in the middle block, and even the 382 taps reach only samples 5809 to
        // 6190, so neither end of the signal takes part.
        EXPECT_EQ(out.getSample(0, 6000), c.expected) << c.taps.size() << " " << c.input;
    }
    // Near the start the zeros before the signal take part.
    MemorySignal source = constantSignal(100, 3);
    TConvolutionFilter<signed char, signed char> baseline(baselineTaps());
    Signal8 out(&source, &baseline);
    EXPECT_NE(out.getSample(0, 10), 0);
    // Ten samples before the end the taps reach up to 190 samples ahead, so the baseline filter
    // loses its balance here as well.
    EXPECT_NE(out.getSample(0, 3 * 4096 - 10), 0);
}

TEST(TConvolutionFilterTest, FiftyHertzSineVanishesThroughTheNotch) {
    std::vector<int> sine(3 * 4096);
    // At 250 Hz a 50 Hz sine repeats every five samples: 0, 95, 59, -59, -95.
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<int>(std::lround(100.0 * std::sin(2.0 * M_PI * 50.0 * i / 250.0)));
    MemorySignal source(250, {sine});
    TConvolutionFilter<signed char, signed char> notch(notch50HzTaps());
    Signal8 out(&source, &notch);
    // The 500 samples left out at each end keep the 109 taps inside the sine. The 8-bit output
    // cuts fractions, so 0 here means a remainder smaller than 1. The step of 97 is no multiple of
    // five, so every phase of the sine is visited.
    for (int i = 500; i < 3 * 4096 - 500; i += 97) EXPECT_EQ(out.getSample(0, i), 0) << i;
}

// The vectorised blocks must equal the one-output-at-a-time definition bit
// for bit, at block 0, inside and at the last block, for every tap count the
// system uses.
TEST(TConvolutionFilterTest, FastBlocksEqualThePlainConvolution) {
    MemorySignal source(250, {noisyEcg(4 * 4096, 7)});
    std::vector<std::vector<double>> tables;
    for (auto t : {notch50HzTaps(), notch60HzTaps(), lowpass35HzTaps(), baselineTaps()})
        tables.emplace_back(t.begin(), t.end());
    // These are the small counts, odd and even; 2, 6, 14, 30 and 91 are also the kernel lengths of
    // the wavelet transform.
    for (int count : {1, 2, 6, 14, 30, 91}) tables.push_back(waveletLikeTable(count));
    for (const auto& taps : tables) {
        TConvolutionFilter<signed char, double> asDouble(taps.data(),
                                                         static_cast<int>(taps.size()));
        TConvolutionFilter<signed char, signed char> as8(taps.data(),
                                                         static_cast<int>(taps.size()));
        std::vector<double> fast(4096);
        std::vector<signed char> fast8(4096);
        // Of the four blocks, 0 has no samples before it and 3 none after it, while 1 has real
        // neighbours on both sides.
        for (int block : {0, 1, 3}) {
            TFilterWindow<signed char> window(&source);
            window.moveTo(0, block);
            asDouble.apply(window, fast.data());
            as8.apply(window, fast8.data());
            for (int i = 0; i < 4096; ++i) {
                const double expected = referenceSum(taps, window, i);
                ASSERT_EQ(fast[static_cast<std::size_t>(i)], expected)
                    << taps.size() << " " << block << " " << i;
                // The 8-bit result must be the saturated double sum, so both output types have to
                // share the same arithmetic up to the last step.
                ASSERT_EQ(fast8[static_cast<std::size_t>(i)], saturateSample(expected));
            }
            std::vector<double> arrays(4096);
            // The entry point that takes plain arrays must give the same block as the one that
            // takes a window.
            asDouble.filterArrays(window.getCurrent(), arrays.data(), window.getPrevious(),
                                  window.getNext(), 4096);
            EXPECT_EQ(arrays, fast);
        }
    }
}

TEST(TAmplifyFilterTest, GainSaturates) {
    MemorySignal source(250, {std::vector<int>{70, -70, -128, 5, 127, 0, 1, -1}});
    struct Case {
        double gain;
        std::vector<int> expected;
    };
    // Products follow the same saturation rule: at gain 2, 70 becomes 127 instead of 140; at gain
    // 0.5, 5 becomes 2 and -1 becomes 0. Even gain 1 changes -128 to -127.
    const Case cases[] = {{1.0, {70, -70, -127, 5, 127, 0, 1, -1}},
                          {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
                          {2.0, {127, -127, -127, 10, 127, 0, 2, -2}},
                          {0.5, {35, -35, -64, 2, 63, 0, 0, 0}}};
    for (const Case& c : cases) {
        std::vector<int> input{70, -70, -128, 5, 127, 0, 1, -1};
        input.resize(4096, 0);
        MemorySignal signal(250, {input});
        TAmplifyFilter gain(c.gain);
        Signal8 out(&signal, &gain);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(out.getSample(0, static_cast<int>(i)), c.expected[i]) << c.gain << " " << i;
    }
}
