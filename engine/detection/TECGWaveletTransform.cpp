#include "engine/detection/TECGWaveletTransform.h"

#include "platform/Errors.h"

namespace {

// Prototype filters. The second and fifth reconstruction taps are stored as
// 0.054685, not 7/128; the kernels keep that value.
constexpr double kLowPass[] = {0.125, 0.375, 0.375, 0.125};
constexpr double kHighPass[] = {-2.0, 2.0};
constexpr double kReconstruction[] = {0.0078125, 0.054685,  0.171875,
                                      -0.171875, -0.054685, -0.0078125};

// Weights of the levels in the smoothed signal: scales 2^1 .. 2^4, then the
// approximation. Zero weights are applied by multiplication, so their terms
// still fix the kernel lengths.
constexpr double kLevelWeights[] = {0.0, 0.25, 1.0, 0.5};
constexpr double kApproximationWeight = 0.0;

template <std::size_t N>
VectorPropio prototype(const double (&taps)[N]) {
    return VectorPropio(static_cast<int>(N), taps);
}

// The prototype upsampled `times` times (a zero between every two taps each time).
VectorPropio upsampled(const VectorPropio& v, int times) {
    VectorPropio out = v;
    for (int k = 0; k < times; ++k) out = upsample(out);
    return out;
}

// H0 * H1 * ... * H(levels - 1) * last, convolved from the innermost level out.
VectorPropio cascade(int levels, const VectorPropio& last) {
    const VectorPropio h = prototype(kLowPass);
    VectorPropio out = last;
    for (int k = levels - 1; k >= 0; --k) out = convolve(upsampled(h, k), out);
    return out;
}

}  // namespace

VectorPropio TECGWaveletTransform::scaleKernel(int index) {
    return cascade(index, upsampled(prototype(kHighPass), index));
}

VectorPropio TECGWaveletTransform::smoothingKernel() {
    const VectorPropio h = prototype(kLowPass);
    const VectorPropio k = prototype(kReconstruction);
    const VectorPropio approximation = cascade(3, upsampled(h, 3));
    VectorPropio r = convolve(scaleVector(kApproximationWeight, approximation), upsampled(h, 3));
    for (int level = 3; level >= 0; --level) {
        const VectorPropio detail =
            convolve(scaleVector(kLevelWeights[level], scaleKernel(level)), upsampled(k, level));
        r = level == 3 ? addCentered(detail, r)
                       : addCentered(detail, convolve(r, upsampled(h, level)));
    }
    return r;
}

TECGWaveletTransform::TECGWaveletTransform(TSignal* source) {
    if (source == nullptr || source->getSampleRate() != 250)
        throw EHolterError("TECGWaveletTransform : input signal must have 250hz sampling rate");
    for (int i = 0; i < 4; ++i) {
        const VectorPropio kernel = scaleKernel(i);
        scaleFilters[i] = std::make_unique<TConvolutionFilter<signed char, double>>(kernel.data(),
                                                                                    kernel.count());
        scales[i] = std::make_unique<ScaleSignal>(source, scaleFilters[i].get());
        scales[i]->setResolution(source->getResolutionBits());
    }
    const VectorPropio kernel = smoothingKernel();
    smoothingFilter = std::make_unique<TConvolutionFilter<signed char, signed char>>(
        kernel.data(), kernel.count());
    smoothed = std::make_unique<SmoothedSignal>(source, smoothingFilter.get());
    smoothed->setResolution(source->getResolutionBits());
}

// Each signal dies before the filter it computes through.
TECGWaveletTransform::~TECGWaveletTransform() {
    for (int i = 0; i < 4; ++i) {
        scales[i].reset();
        scaleFilters[i].reset();
    }
    smoothed.reset();
    smoothingFilter.reset();
}

TECGWaveletTransform::ScaleSignal* TECGWaveletTransform::getScale(int index) {
    return index >= 0 && index < 4 ? scales[index].get() : nullptr;
}

TECGWaveletTransform::SmoothedSignal* TECGWaveletTransform::getSmoothedSignal() {
    return smoothed.get();
}
