#pragma once

#include <array>

#include "engine/analyses/Fft.h"

struct TNNWindow;

// Band values of one spectrum, in s^2, and what is derived from them.
struct TBandPowers {
    double ulf = 0.0;
    double vlf = 0.0;
    double lf = 0.0;
    double hf = 0.0;
    double total = 0.0;

    // LF and HF in percent of total - ULF - VLF; 0.0 when that is not positive.
    double lfNormalised() const;
    double hfNormalised() const;
    // LF / HF; 0.0 when HF is not positive.
    double lfHfRatio() const;
};

// The averaged power spectrum of a window of NN intervals, taken over the
// series index (one value per NN interval, not resampled in time): bin k
// stands for k / 512 Hz on that scale. Holds its transform buffers, so one
// object computes any number of spectra without allocating.
class THRVSpectrum {
public:
    static constexpr int kBins = kFftHalfLength;
    using Spectrum = std::array<double, kBins>;

    // Mean over consecutive 512-sample segments (the last zero-padded) of
    // |Z[q]|^2 / 32768 of the window's values minus their mean; all zeros for
    // a window of fewer than two samples.
    void computeSpectrum(const TNNWindow& window, Spectrum& spectrum);

    // ULF bin 0, VLF bins 1-19, LF bins 20-75, HF bins 76-203, each sum times
    // its band width in Hz; bins 204-255 belong to no band.
    static TBandPowers computeBandPowers(const Spectrum& spectrum);

private:
    void addSegment(int filled, Spectrum& spectrum);

    std::array<double, kFftLength> re{};
    std::array<double, kFftLength> im{};
    std::array<double, kBins> power{};
};
