// The peak of a full convolution from bounded operands: the same value as the
// full convolution's maximum, and threshold tests that decide exactly as
// comparing that maximum would, whatever the bounds leave out; the magnitude
// spectrum the bounds use.
#include "engine/detection/ConvolutionPeak.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

#include "engine/detection/MagnitudeSpectrum.h"
#include "model/VectorPropio.h"

namespace {

// A QRS-like unit pattern: a few smooth waves, mean removed, scaled to unit
// length, as the labelling compares them.
VectorPropio wavePattern(std::mt19937_64& engine, int length) {
    std::uniform_real_distribution<double> place(0.1 * length, 0.6 * length);
    std::uniform_real_distribution<double> width(1.5, 0.06 * length + 2.0);
    std::uniform_real_distribution<double> height(-60.0, 60.0);
    VectorPropio v(length);
    for (int wave = 0; wave < 3; ++wave) {
        const double centre = place(engine);
        const double w = width(engine);
        const double h = height(engine);
        for (int i = 0; i < length; ++i) v[i] += h * std::exp(-0.5 * std::pow((i - centre) / w, 2));
    }
    v.subtractScalar(v.mean());
    v.normalize();
    return v;
}

// The same pattern moved by `shift` samples, with a little noise: peaks near
// and above the labelling's thresholds.
VectorPropio nearCopy(std::mt19937_64& engine, const VectorPropio& v, int shift, double noise) {
    std::normal_distribution<double> jitter(0.0, noise);
    VectorPropio out(v.count());
    for (int i = 0; i < v.count(); ++i) {
        const int from = i - shift;
        out[i] = (from >= 0 && from < v.count() ? v[from] : 0.0) + jitter(engine);
    }
    out.normalize();
    return out;
}

double fullPeak(const VectorPropio& a, const VectorPropio& b) { return convolve(a, b).maxValue(); }

// Thresholds right at, and one step on either side of, the peak and the
// labelling's limits.
std::vector<double> thresholdsAround(double peak) {
    const double inf = std::numeric_limits<double>::infinity();
    return {peak,
            std::nextafter(peak, inf),
            std::nextafter(peak, -inf),
            peak - 1e-12,
            peak + 1e-12,
            0.95,
            0.8,
            0.0,
            -0.5};
}

TEST(PeakOperandTest, PeakAndThresholdTestsMatchTheFullConvolution) {
    std::mt19937_64 engine(7);
    for (int length : {1, 2, 19, 75, 125}) {
        for (int pair = 0; pair < 60; ++pair) {
            const VectorPropio a = wavePattern(engine, length);
            const VectorPropio b = pair % 3 == 0 ? wavePattern(engine, length)
                                                 : nearCopy(engine, a, pair % 7 - 3, 0.002 * pair);
            const PeakOperand ra = PeakOperand(a).reversed();
            const PeakOperand pb(b);
            const double peak = fullPeak(a.reversed(), b);
            ASSERT_EQ(convolutionPeak(ra, pb), peak) << length << " " << pair;
            for (double t : thresholdsAround(peak))
                ASSERT_EQ(convolutionPeakAbove(ra, pb, t), peak > t)
                    << length << " " << pair << " " << t;
        }
    }
}

TEST(PeakOperandTest, OperandsOfDifferentLengthsAndEmptyOnes) {
    std::mt19937_64 engine(11);
    const VectorPropio a = wavePattern(engine, 40);
    const VectorPropio b = wavePattern(engine, 125);
    const double peak = fullPeak(a, b);
    EXPECT_EQ(convolutionPeak(PeakOperand(a), PeakOperand(b)), peak);
    for (double t : thresholdsAround(peak))
        EXPECT_EQ(convolutionPeakAbove(PeakOperand(a), PeakOperand(b), t), peak > t) << t;
    const PeakOperand empty(VectorPropio(0));
    EXPECT_EQ(convolutionPeak(empty, PeakOperand(b)), 0.0);
    EXPECT_FALSE(convolutionPeakAbove(empty, PeakOperand(b), 0.0));
    EXPECT_TRUE(convolutionPeakAbove(empty, PeakOperand(b), -1.0));
    // Zero vectors: every element is 0.
    const PeakOperand zeros(VectorPropio(30));
    EXPECT_EQ(convolutionPeak(zeros, zeros), 0.0);
    EXPECT_FALSE(convolutionPeakAbove(zeros, zeros, 0.0));
    EXPECT_TRUE(convolutionPeakAbove(zeros, zeros, -1e-300));
}

TEST(PeakOperandTest, ANumberlessFirstElementIsThePeak) {
    std::mt19937_64 engine(3);
    VectorPropio a = wavePattern(engine, 20);
    const VectorPropio b = a.reversed();
    a[0] = std::numeric_limits<double>::quiet_NaN();
    // Element 0 is a[0] x b[0]: the maximum stays not a number, above nothing.
    EXPECT_TRUE(std::isnan(fullPeak(a, b)));
    EXPECT_TRUE(std::isnan(convolutionPeak(PeakOperand(a), PeakOperand(b))));
    EXPECT_FALSE(convolutionPeakAbove(PeakOperand(a), PeakOperand(b), -1.0));
    // Elsewhere a number-less element is passed over.
    VectorPropio c = wavePattern(engine, 20);
    c[19] = std::numeric_limits<double>::quiet_NaN();
    const double peak = fullPeak(c, b);
    EXPECT_EQ(convolutionPeak(PeakOperand(c), PeakOperand(b)), peak);
    for (double t : thresholdsAround(peak))
        EXPECT_EQ(convolutionPeakAbove(PeakOperand(c), PeakOperand(b), t), peak > t) << t;
}

TEST(PeakOperandTest, ValuesWhoseSquaresFallOutOfRangeAreSummedInFull) {
    // 1e-170 squared is 0 and 1e170 squared infinite: no bound would hold.
    VectorPropio tiny(3);
    tiny[1] = 1e-170;
    VectorPropio huge(3);
    huge[1] = 1e100;
    const double peak = fullPeak(tiny, huge);
    EXPECT_EQ(peak, 1e-70);
    EXPECT_FALSE(PeakOperand(tiny).bounded);
    EXPECT_EQ(convolutionPeak(PeakOperand(tiny), PeakOperand(huge)), peak);
    EXPECT_TRUE(convolutionPeakAbove(PeakOperand(tiny), PeakOperand(huge), 1e-80));
}

VectorPropio vectorOf(const std::vector<double>& values) {
    return VectorPropio(static_cast<int>(values.size()), values.data());
}

// Operands whose peak element the bounds only just cover: computed from the
// same terms in another order, the energies come out below the element, so
// the pruning holds only with its room for rounding (set to none, these
// decisions go wrong).
TEST(PeakOperandTest, BoundsTightToTheLastRoundingStillDecideExactly) {
    const double s = std::ldexp(1.0, -27);  // s x s = 2^-54, lost against 1
    // A pattern against itself: its peak is its energy, Cauchy-Schwarz with
    // equality. The element sums the squares front to back, 64 x 2^-54 and
    // then 1, to 1 + 2^-48; the reversed operand's running energy meets the 1
    // first and stays 1, so the bound is about 1 + 2^-49.
    std::vector<double> pattern(64, s);
    pattern.push_back(1.0);
    const PeakOperand itself(vectorOf(pattern));
    // A unit spike: each element is one value of the other operand, bounded by
    // a difference of its running energies; after the 32 x 32 the square of
    // 1 + 2^-45 is lost from the sum, so the bound of the peak element is 1.
    std::vector<double> afterALargeOne(17, 0.0);
    afterALargeOne.front() = -32.0;
    afterALargeOne.back() = 1.0 + std::ldexp(1.0, -45);
    const struct {
        const char* name;
        PeakOperand a, b;
        double peak;
    } cases[] = {
        {"pattern against itself", itself.reversed(), itself, 1.0 + std::ldexp(1.0, -48)},
        {"unit spike", PeakOperand(vectorOf({1.0})), PeakOperand(vectorOf(afterALargeOne)),
         afterALargeOne.back()},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.a.bounded && c.b.bounded) << c.name;
        ASSERT_EQ(fullPeak(c.a.vector, c.b.vector), c.peak) << c.name;
        EXPECT_EQ(convolutionPeak(c.a, c.b), c.peak) << c.name;
        for (double t : thresholdsAround(c.peak))
            EXPECT_EQ(convolutionPeakAbove(c.a, c.b, t), c.peak > t) << c.name << " " << t;
    }
}

TEST(MagnitudeSpectrumTest, MatchesTheDirectTransform) {
    std::mt19937_64 engine(5);
    std::normal_distribution<double> value(0.0, 1.0);
    for (const auto& [length, size] : {std::pair{1, 4}, {5, 8}, {19, 64}, {125, 256}, {256, 256}}) {
        VectorPropio v(length);
        for (int t = 0; t < length; ++t) v[t] = value(engine);
        const std::vector<double> magnitudes = magnitudeSpectrum(v, size);
        ASSERT_EQ(magnitudes.size(), static_cast<std::size_t>(size / 2 + 1));
        for (int k = 0; k <= size / 2; ++k) {
            std::complex<double> x;
            for (int t = 0; t < length; ++t)
                x += v[t] * std::polar(1.0, -2.0 * std::numbers::pi * k * t / size);
            EXPECT_NEAR(magnitudes[static_cast<std::size_t>(k)], std::abs(x),
                        1e-12 * std::sqrt(v.squaredNorm() * size))
                << length << " " << k;
        }
    }
    VectorPropio v(10);
    for (int size : {0, 2, 6, 8, 12}) EXPECT_TRUE(magnitudeSpectrum(v, size).empty()) << size;
}

}  // namespace
