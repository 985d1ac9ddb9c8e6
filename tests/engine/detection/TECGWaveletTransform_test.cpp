/*
 * Checks the wavelet transform of an ECG: four scales with double output and one smoothed 8-bit
 * signal, each a convolution of the same source. The kernels are tested first by their values and
 * symmetry, then the outputs are compared with a plain sum over several blocks, and a step and a
 * constant show the behaviour that follows from the kernels. Samples outside the recording count
 * as zero, so outputs near its ends differ from those inside.
 */
#include "engine/detection/TECGWaveletTransform.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/Errors.h"
#include "tests/support/MemorySignal.h"

namespace {

// Copies the coefficients into a standard vector so that they can be compared and printed as a
// whole.
std::vector<double> values(const VectorPropio& v) { return {v.data(), v.data() + v.count()}; }

TEST(TECGWaveletTransform, RefusesRatesOtherThan250Hz) {
    for (int rate : {100, 500}) {
        MemorySignal source(rate, {std::vector<int>(4096, 0)});
        try {
            TECGWaveletTransform transform(&source);
            // Reached only if the constructor accepts the rate.
            FAIL() << rate;
        } catch (const EHolterError& e) {
            EXPECT_STREQ(e.what(),
                         "TECGWaveletTransform : input signal must have 250hz sampling rate");
        }
    }
}

TEST(TECGWaveletTransform, BuildsFourScalesAndTheSmoothedSignalOfEveryChannel) {
    MemorySignal source(250, std::vector<std::vector<int>>(3, std::vector<int>(8192, 0)));
    TECGWaveletTransform transform(&source);
    // An index outside 0 to 3 gives null rather than an exception, so callers have to check it.
    EXPECT_EQ(transform.getScale(-1), nullptr);
    EXPECT_EQ(transform.getScale(4), nullptr);
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(transform.getScale(k), nullptr);
        EXPECT_EQ(transform.getScale(k)->getChannelCount(), 3);
        EXPECT_EQ(transform.getScale(k)->getSampleCount(), 8192);
    }
    EXPECT_EQ(transform.getSmoothedSignal()->getChannelCount(), 3);
    EXPECT_EQ(transform.getSmoothedSignal()->getResolutionBits(), 8);
}

TEST(TECGWaveletTransform, KernelsFollowFromThePrototypes) {
    EXPECT_EQ(values(TECGWaveletTransform::scaleKernel(0)), (std::vector<double>{-2.0, 2.0}));
    EXPECT_EQ(values(TECGWaveletTransform::scaleKernel(1)),
              (std::vector<double>{-0.25, -0.75, -0.5, 0.5, 0.75, 0.25}));
    // The lengths 2, 6, 14 and 30 follow 2^(k+2) - 2.
    EXPECT_EQ(TECGWaveletTransform::scaleKernel(2).count(), 14);
    EXPECT_EQ(TECGWaveletTransform::scaleKernel(3).count(), 30);
    for (int k = 0; k < 4; ++k) {
        const VectorPropio w = TECGWaveletTransform::scaleKernel(k);
        double sum = 0.0;
        for (int i = 0; i < w.count(); ++i) {
            sum += w[i];
            // Each kernel is the negative of its mirror image, so its halves cancel and a constant
            // input gives zero. The sum can be compared exactly with 0.
            EXPECT_EQ(w[i], -w[w.count() - 1 - i]) << k << " " << i;
        }
        EXPECT_EQ(sum, 0.0);
    }
    const VectorPropio r = TECGWaveletTransform::smoothingKernel();
    ASSERT_EQ(r.count(), 91);
    EXPECT_EQ(r[45], 0.13248498970031738);
    double sum = 0.0;
    for (int i = 0; i < 91; ++i) {
        sum += r[i];
        // The smoothing kernel is symmetric around its largest tap, 45, and also sums to zero, but
        // only within rounding, hence the tolerance.
        EXPECT_NEAR(r[i], r[90 - i], 1e-15);
        EXPECT_LE(std::abs(r[i]), r[45]);
    }
    EXPECT_NEAR(sum, 0.0, 1e-15);
}

// Output i of a scale = sum over taps j of w[j] * x[i + count/2 - 1 - j].
double reference(const VectorPropio& w, const std::vector<int>& x, int i) {
    double sum = 0.0;
    for (int j = 0; j < w.count(); ++j) {
        // For the 91 taps the shift is 91 / 2 - 1 = 44, so the middle tap 45 reads x[i - 1] and
        // the smoothed signal lags by one sample.
        const int k = i + w.count() / 2 - 1 - j;
        sum +=
            w[j] * (k >= 0 && k < static_cast<int>(x.size()) ? x[static_cast<std::size_t>(k)] : 0);
    }
    return sum;
}

TEST(TECGWaveletTransform, ScalesEqualThePlainConvolutionOverSeveralBlocks) {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-127, 127);
    std::vector<int> x(3 * 4096);
    for (int& v : x) v = sample(random);
    MemorySignal source(250, {x});
    TECGWaveletTransform transform(&source);
    std::vector<double> out(x.size());
    for (int k = 0; k < 4; ++k) {
        const VectorPropio w = TECGWaveletTransform::scaleKernel(k);
        // One read spans all three blocks, so the joins between them are compared too.
        transform.getScale(k)->readSamples(0, 0, static_cast<int>(x.size()), out.data());
        for (int i = 0; i < static_cast<int>(x.size()); ++i)
            ASSERT_EQ(out[static_cast<std::size_t>(i)], reference(w, x, i)) << k << " " << i;
    }
    const VectorPropio r = TECGWaveletTransform::smoothingKernel();
    for (int i = 0; i < static_cast<int>(x.size()); ++i) {
        const double sum = reference(r, x, i);
        // Limits first and then cuts the fraction toward zero, the rule for 8-bit filter output.
        const int expected = sum >= 127.0 ? 127 : (sum < -127.0 ? -127 : static_cast<int>(sum));
        ASSERT_EQ(transform.getSmoothedSignal()->getSample(0, i), expected) << i;
    }
}

TEST(TECGWaveletTransform, RisingStepGivesNegativeLobesCentredOnIt) {
    const int s = 5000;
    std::vector<int> x(3 * 4096, 0);
    for (std::size_t i = s; i < x.size(); ++i) x[i] = 10;
    MemorySignal source(250, {x});
    TECGWaveletTransform transform(&source);
    std::vector<double> w1(9);
    transform.getScale(0)->readSamples(0, s - 4, 9, w1.data());
    // The first scale is -2 x(i) + 2 x(i-1), which differs from zero only at the step: -2 * 10 =
    // -20.
    EXPECT_EQ(w1, (std::vector<double>{0, 0, 0, 0, -20, 0, 0, 0, 0}));
    std::vector<double> w2(9);
    transform.getScale(1)->readSamples(0, s - 4, 9, w2.data());
    // Each output is 10 times the sum of the taps that already see the step: -0.25 gives -2.5,
    // adding -0.75 gives -10, adding -0.5 gives -15, and then the positive taps bring it back to
    // zero.
    EXPECT_EQ(w2, (std::vector<double>{0, 0, -2.5, -10, -15, -10, -2.5, 0, 0}));
    for (int k = 2; k < 4; ++k) {
        // The widest kernel, 30 taps, responds from 14 samples before the step to 14 after it, so
        // 61 samples hold the whole lobe.
        std::vector<double> w(61);
        transform.getScale(k)->readSamples(0, s - 30, 61, w.data());
        EXPECT_LT(w[30], 0.0) << k;
        for (std::size_t i = 0; i < w.size(); ++i) EXPECT_LE(w[i], 0.0) << k << " " << i;
    }
}

TEST(TECGWaveletTransform, ConstantInputGivesZeroAwayFromTheEnds) {
    MemorySignal source(250, {std::vector<int>(3 * 4096, 37)});
    TECGWaveletTransform transform(&source);
    for (int k = 0; k < 4; ++k)
        for (int i = 100; i < 3 * 4096 - 100; i += 97)
            EXPECT_EQ(transform.getScale(k)->getSample(0, i), 0) << k << " " << i;
    for (int i = 100; i < 3 * 4096 - 100; i += 97)
        EXPECT_EQ(transform.getSmoothedSignal()->getSample(0, i), 0) << i;
    std::vector<double> start(1);
    // At sample 0 the first 15 taps meet the value 37 and the other 15 meet zeros, so the two
    // halves no longer cancel.
    transform.getScale(3)->readSamples(0, 0, 1, start.data());
    EXPECT_NE(start[0], 0.0);  // the zeros before the recording take part
}

}  // namespace
