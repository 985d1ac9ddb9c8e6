#pragma once

#include <array>
#include <memory>

#include "engine/detection/TConvolutionFilter.h"
#include "engine/detection/TGeneratedSignal.h"
#include "engine/detection/TWaveletTransform.h"
#include "model/VectorPropio.h"

// Undecimated a trous wavelet transform of a 250 Hz ECG signal: four scale
// signals (2^1 .. 2^4, doubles) and a signed 8-bit band-pass signal rebuilt
// from a weighted sum of the scales (about 6 to 21 Hz). Nothing is computed
// up front: each derived signal computes a block when it is first read.
//
// Sample i of every derived signal is computed around sample i of the
// source: a scale value is, up to its band limit, minus the slope of the
// signal half a sample before i (a rising edge gives negative values); the
// smoothed signal is one sample late. No delay is compensated.
//
// The source is not owned and must outlive the transform; the derived signals
// deregister from it when the transform dies.
class TECGWaveletTransform : public TWaveletTransform {
public:
    using ScaleSignal = TGeneratedSignal<signed char, double>;
    using SmoothedSignal = TGeneratedSignal<signed char, signed char>;

    // Throws EHolterError "TECGWaveletTransform : input signal must have 250hz
    // sampling rate" for any other rate, before anything is built.
    explicit TECGWaveletTransform(TSignal* source);
    ~TECGWaveletTransform() override;

    ScaleSignal* getScale(int index) override;
    SmoothedSignal* getSmoothedSignal() override;

    // The kernels, built from the prototype filters: analysis kernel of
    // scale index 0..3 (2, 6, 14 and 30 taps) and the 91-tap smoothing kernel.
    static VectorPropio scaleKernel(int index);
    static VectorPropio smoothingKernel();

private:
    std::array<std::unique_ptr<TConvolutionFilter<signed char, double>>, 4> scaleFilters;
    std::array<std::unique_ptr<ScaleSignal>, 4> scales;
    std::unique_ptr<TConvolutionFilter<signed char, signed char>> smoothingFilter;
    std::unique_ptr<SmoothedSignal> smoothed;
};
