/*
 * Tests the path from NN series to power spectrum to band powers. The helpers build a series, take
 * a window over all of it and compute its spectrum; segmentPower rebuilds the expected bins
 * directly from fft. Together the tests fix the scaling, the split into segments of 512 samples,
 * the averaging and the bins belonging to each band. Powers are in seconds squared, and a factor
 * of 1e6 turns them into milliseconds squared.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "engine/analyses/Fft.h"
#include "engine/analyses/THRVSpectrum.h"
#include "engine/analyses/TNNSeries.h"

namespace {

// The times are just 1, 2, 3, ... and not sums of the intervals. They only have to rise and fall
// inside the window.
TNNSeries seriesOf(const std::vector<double>& values) {
    TNNSeries series;
    for (std::size_t k = 0; k < values.size(); ++k)
        series.add(static_cast<double>(k + 1), values[k]);
    return series;
}

THRVSpectrum::Spectrum spectrumOf(const std::vector<double>& values) {
    const TNNSeries series = seriesOf(values);
    THRVSpectrum maker;
    THRVSpectrum::Spectrum spectrum;
    // The window excludes its limits; the first sample is at time 1, so all are taken.
    maker.computeSpectrum(series.window(0.0, 1e9), spectrum);
    return spectrum;
}

// Lower-half powers of one zero-padded, mean-free segment.
std::array<double, kFftLength> segmentPower(const std::vector<double>& segment, double mean) {
    // Samples past the end of the segment stay 0, which is the padding. The mean is a parameter
    // because it belongs to the whole series and not to this segment. A segment must not be longer
    // than kFftLength.
    std::array<double, kFftLength> re{};
    std::array<double, kFftLength> im{};
    std::array<double, kFftLength> power{};
    std::array<double, kFftLength> phase{};
    for (std::size_t k = 0; k < segment.size(); ++k) re[k] = segment[k] - mean;
    fft(re.data(), im.data(), power.data(), phase.data(), kFftLength);
    return power;
}

std::vector<double> randomSeries(int count, unsigned seed) {
    std::mt19937 generator(seed);
    std::normal_distribution<double> nn(0.8, 0.05);
    std::vector<double> values;
    for (int k = 0; k < count; ++k) values.push_back(nn(generator));
    return values;
}

double meanOf(const std::vector<double>& values) {
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// A floor power of 0.0005 divided by 256 and then by 128, as for a single segment.
constexpr double kFloorBin = 0.0005 / 32768;  // 1.52587890625e-08

TEST(HrvSpectrum, FewerThanTwoSamplesGiveZeros) {
    for (const std::vector<double>& values : {std::vector<double>{}, std::vector<double>{0.8}}) {
        const THRVSpectrum::Spectrum spectrum = spectrumOf(values);
        for (double bin : spectrum) EXPECT_EQ(bin, 0.0);
    }
}

TEST(HrvSpectrum, ConstantSeriesTakesThePowerFloorInEveryBin) {
    // 700 samples make two segments, 512 and 188 long. Both sit at the floor, so their average is
    // the floor again. Any rounding residue left after removing the mean is far too small to
    // exceed it.
    const THRVSpectrum::Spectrum spectrum = spectrumOf(std::vector<double>(700, 0.8));
    for (double bin : spectrum) EXPECT_DOUBLE_EQ(bin, kFloorBin);
}

// Each band is the sum of its bins times the band's width. For lf that is 56 bins * 0.11 *
// 1.5259e-8 * 1e6, about 0.093994.
TEST(HrvSpectrum, BandPowersOfAConstantSeries) {
    const TBandPowers bands =
        THRVSpectrum::computeBandPowers(spectrumOf(std::vector<double>(300, 0.8)));
    EXPECT_NEAR(bands.ulf * 1e6, 4.578e-05, 1e-8);
    EXPECT_NEAR(bands.vlf * 1e6, 0.010727, 1e-6);
    EXPECT_NEAR(bands.lf * 1e6, 0.093994, 1e-6);
    EXPECT_NEAR(bands.hf * 1e6, 0.48828, 1e-5);
    EXPECT_NEAR(bands.total * 1e6, 0.59305, 1e-5);
    EXPECT_NEAR(bands.lfNormalised(), 16.14, 0.01);
    EXPECT_NEAR(bands.hfNormalised(), 83.86, 0.01);
    EXPECT_NEAR(bands.lfHfRatio(), 0.1925, 0.0001);
}

TEST(HrvSpectrum, OneSegmentIsTheScaledLowerPower) {
    const std::vector<double> values = randomSeries(400, 3);
    const THRVSpectrum::Spectrum spectrum = spectrumOf(values);
    const auto power = segmentPower(values, meanOf(values));
    for (int q = 0; q < THRVSpectrum::kBins; ++q) {
        EXPECT_DOUBLE_EQ(spectrum[q], power[q] / 256 / 128) << q;
    }
}

// One sample more than a segment holds starts a second one. It counts as a full segment in the
// average, so the divisor becomes 2 * 128 = 256, although it holds one value and 511 zeros.
TEST(HrvSpectrum, SegmentsAreAveragedAndTheLastIsZeroPadded) {
    const std::vector<double> values = randomSeries(513, 5);
    const double mean = meanOf(values);
    const auto first = segmentPower({values.begin(), values.begin() + 512}, mean);
    const auto second = segmentPower({values.begin() + 512, values.end()}, mean);
    const THRVSpectrum::Spectrum spectrum = spectrumOf(values);
    for (int q = 0; q < THRVSpectrum::kBins; ++q) {
        EXPECT_DOUBLE_EQ(spectrum[q], (first[q] / 256 + second[q] / 256) / 256) << q;
    }
}

TEST(HrvSpectrum, ContentAbove204BelongsToNoBand) {
    THRVSpectrum::Spectrum spectrum{};
    for (int q = 204; q < THRVSpectrum::kBins; ++q) spectrum[q] = 1.0;
    const TBandPowers bands = THRVSpectrum::computeBandPowers(spectrum);
    EXPECT_EQ(bands.total, 0.0);
    // With no power in any band the ratios must give 0 and not divide by zero.
    EXPECT_EQ(bands.lfNormalised(), 0.0);
    EXPECT_EQ(bands.lfHfRatio(), 0.0);
}

TEST(HrvSpectrum, BandEdgesAndWidths) {
    struct Case {
        int bin;
        // A pointer to member lets each row name the band in which its bin should appear.
        double TBandPowers::*band;
        double width;
    };
    // The rows probe both sides of each edge: bin 0 is ulf, 1 to 19 vlf, 20 to 75 lf and 76 to 203
    // hf. The lf width is written as a subtraction because the comparison is exact and 0.11 need
    // not be the same double.
    for (const Case& c :
         {Case{0, &TBandPowers::ulf, 0.003}, Case{1, &TBandPowers::vlf, 0.037},
          Case{19, &TBandPowers::vlf, 0.037}, Case{20, &TBandPowers::lf, 0.15 - 0.04},
          Case{75, &TBandPowers::lf, 0.15 - 0.04}, Case{76, &TBandPowers::hf, 0.25},
          Case{203, &TBandPowers::hf, 0.25}}) {
        THRVSpectrum::Spectrum spectrum{};
        spectrum[c.bin] = 2.0;
        const TBandPowers bands = THRVSpectrum::computeBandPowers(spectrum);
        EXPECT_EQ(bands.*c.band, 2.0 * c.width) << c.bin;
        // An equal total shows that no other band counted the bin as well.
        EXPECT_EQ(bands.total, 2.0 * c.width) << c.bin;
    }
}

// Only lf and total are set; hf relies on its default of 0.
TEST(HrvSpectrum, LfHfRatioIsZeroWithoutHighFrequencyPower) {
    TBandPowers bands;
    bands.lf = 1.0;
    bands.total = 1.0;
    EXPECT_EQ(bands.lfHfRatio(), 0.0);
    EXPECT_EQ(bands.lfNormalised(), 100.0);
    EXPECT_EQ(bands.hfNormalised(), 0.0);
}

}  // namespace
