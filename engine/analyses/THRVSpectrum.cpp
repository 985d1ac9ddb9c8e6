/*
 * Turns a window of NN intervals into an averaged power spectrum and then into band powers.
 * computeSpectrum subtracts the window's mean, cuts the values into segments and has addSegment
 * transform each one and add it to the caller's array, which is scaled once at the end. The
 * buffers re, im and power are overwritten along the way, so one object serves one computation at
 * a time.
 */
#include "engine/analyses/THRVSpectrum.h"

#include <algorithm>

#include "engine/analyses/TNNSeries.h"

namespace {

// Band edges as bins of the 512-point spectrum, trunc(512 x limit in Hz).
constexpr int kUlfEnd = 1;   // 0.003 Hz
constexpr int kVlfEnd = 20;  // 0.04 Hz
// 512 x 0.15 = 76.8, so the cut falls at 76, and bin 76 is the first of HF.
constexpr int kLfEnd = 76;   // 0.15 Hz
constexpr int kHfEnd = 204;  // 0.4 Hz

// Band widths in Hz; LF is computed in double, 0.10999999999999999.
constexpr double kUlfWidth = 0.003;
constexpr double kVlfWidth = 0.037;
constexpr double kLfWidth = 0.15 - 0.04;
constexpr double kHfWidth = 0.25;

double bandSum(const THRVSpectrum::Spectrum& spectrum, int first, int end) {
    double sum = 0.0;
    for (int q = first; q < end; ++q) sum += spectrum[q];
    return sum;
}

}  // namespace

double TBandPowers::lfNormalised() const {
    // For bands filled by computeBandPowers this is LF + HF up to rounding: LF 3 and HF 1 give 75
    // and 25.
    const double rest = total - ulf - vlf;
    return rest > 0.0 ? 100.0 * lf / rest : 0.0;
}

double TBandPowers::hfNormalised() const {
    const double rest = total - ulf - vlf;
    return rest > 0.0 ? 100.0 * hf / rest : 0.0;
}

double TBandPowers::lfHfRatio() const { return hf > 0.0 ? lf / hf : 0.0; }

void THRVSpectrum::computeSpectrum(const TNNWindow& window, Spectrum& spectrum) {
    spectrum.fill(0.0);
    const int n = window.size();
    if (n <= 1) return;
    double sum = 0.0;
    window.forEach([&sum](double v) { sum += v; });
    const double mean = sum / n;
    int segments = 0;
    int filled = 0;
    window.forEach([&](double v) {
        re[filled++] = v - mean;
        if (filled < kFftLength) return;
        addSegment(filled, spectrum);
        filled = 0;
        ++segments;
    });
    if (filled > 0) {
        addSegment(filled, spectrum);
        ++segments;
    }
    // 128 here times the 256 in addSegment makes the 32768; 600 values form two segments, hence a
    // divisor of 256.
    const double divisor = kFftLength / 4 * segments;
    for (double& bin : spectrum) bin /= divisor;
}

// The first `filled` entries of re hold the segment; the rest is zero padding.
void THRVSpectrum::addSegment(int filled, Spectrum& spectrum) {
    // re is reused, so a short last segment would otherwise carry leftovers of an earlier one.
    std::fill(re.begin() + filled, re.end(), 0.0);
    im.fill(0.0);
    fftLowerPower(re.data(), im.data(), power.data());
    for (int q = 0; q < kBins; ++q) spectrum[q] += power[q] / kBins;
}

TBandPowers THRVSpectrum::computeBandPowers(const Spectrum& spectrum) {
    TBandPowers bands;
    bands.ulf = bandSum(spectrum, 0, kUlfEnd) * kUlfWidth;
    bands.vlf = bandSum(spectrum, kUlfEnd, kVlfEnd) * kVlfWidth;
    bands.lf = bandSum(spectrum, kVlfEnd, kLfEnd) * kLfWidth;
    bands.hf = bandSum(spectrum, kLfEnd, kHfEnd) * kHfWidth;
    bands.total = bands.ulf + bands.vlf + bands.lf + bands.hf;
    return bands;
}
