/*
 * Tests the in-place transform against known answers, a directly summed transform and its own
 * lower-half variant. Transform bundles the four arrays that fft fills; re and im hold the input
 * before run() and the result after it. A test that still needs the input must therefore copy it
 * before the call.
 */
#include "engine/analyses/Fft.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <random>

namespace {

using Buffer = std::array<double, kFftLength>;

struct Transform {
    Buffer re{};
    Buffer im{};
    Buffer power{};
    Buffer phase{};

    void run(int length = kFftLength) {
        fft(re.data(), im.data(), power.data(), phase.data(), length);
    }
};

// An impulse at n = 0 meets only the factor e^0 = 1, so every bin is 1 + 0i, with power 1 and
// phase 0, in the upper half too.
TEST(Fft, UnitImpulseIsFlat) {
    Transform t;
    t.re[0] = 1.0;
    t.run();
    for (int k = 0; k < kFftLength; ++k) {
        EXPECT_NEAR(t.re[k], 1.0, 1e-12) << k;
        EXPECT_NEAR(t.im[k], 0.0, 1e-12) << k;
        EXPECT_NEAR(t.power[k], 1.0, 1e-12) << k;
        EXPECT_NEAR(t.phase[k], 0.0, 1e-12) << k;
    }
}

// Exact comparison works because the floor replaces the power outright. Bins from kFftHalfLength
// up keep a true 0.
TEST(Fft, ZerosTakeTheFloorInTheLowerHalfOnly) {
    Transform t;
    t.run();
    for (int k = 0; k < kFftLength; ++k) {
        EXPECT_EQ(t.power[k], k < kFftHalfLength ? kFftPowerFloor : 0.0) << k;
        EXPECT_EQ(t.phase[k], 0.0) << k;
        EXPECT_EQ(t.re[k], 0.0) << k;
    }
}

// An unsupported length must return before anything is written. Four different fill values also
// reveal one array being copied into another.
TEST(Fft, OtherLengthsLeaveTheArraysUntouched) {
    for (int length : {0, 256, 511, 1024}) {
        Transform t;
        t.re.fill(1.5);
        t.im.fill(-2.0);
        t.power.fill(3.0);
        t.phase.fill(4.0);
        t.run(length);
        for (int k = 0; k < kFftLength; ++k) {
            ASSERT_EQ(t.re[k], 1.5);
            ASSERT_EQ(t.im[k], -2.0);
            ASSERT_EQ(t.power[k], 3.0);
            ASSERT_EQ(t.phase[k], 4.0);
        }
    }
}

// The seed fixes the input within one standard library, but the distribution's output may differ
// between libraries, so tests should compare results and not expect particular numbers.
Transform randomInput(unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    Transform t;
    for (int n = 0; n < kFftLength; ++n) {
        t.re[n] = value(generator);
        t.im[n] = value(generator);
    }
    return t;
}

TEST(Fft, MatchesANaiveDiscreteTransform) {
    Transform t = randomInput(7);
    const Transform input = t;
    t.run();
    for (int k = 0; k < kFftLength; ++k) {
        std::complex<double> sum = 0.0;
        for (int n = 0; n < kFftLength; ++n) {
            const double angle = -2.0 * std::numbers::pi * k * n / kFftLength;
            sum += std::complex<double>(input.re[n], input.im[n]) *
                   std::complex<double>(std::cos(angle), std::sin(angle));
        }
        EXPECT_NEAR(t.re[k], sum.real(), 1e-9) << k;
        EXPECT_NEAR(t.im[k], sum.imag(), 1e-9) << k;
        // std::norm is the squared magnitude, matching power. These values are larger than the
        // bins themselves, hence the wider tolerance.
        EXPECT_NEAR(t.power[k], std::norm(sum), 1e-8) << k;
        EXPECT_NEAR(t.phase[k], std::arg(sum), 1e-9) << k;
    }
}

// Equality without tolerance means that both functions must round identically; reordering the
// arithmetic in just one of them can fail this test.
TEST(Fft, LowerPowerEqualsTheFullTransformBitForBit) {
    for (unsigned seed : {1u, 2u, 3u}) {
        Transform full = randomInput(seed);
        Transform lower = full;
        full.run();
        Buffer power{};
        fftLowerPower(lower.re.data(), lower.im.data(), power.data());
        for (int k = 0; k < kFftHalfLength; ++k) ASSERT_EQ(power[k], full.power[k]) << k;
    }
    // An all-zero input shows that the shortcut applies the same power floor.
    Buffer zeros{};
    Buffer imag{};
    Buffer power{};
    fftLowerPower(zeros.data(), imag.data(), power.data());
    for (int k = 0; k < kFftHalfLength; ++k) ASSERT_EQ(power[k], kFftPowerFloor);
}

}  // namespace
