#include "engine/detection/TConvolutionFilter.h"

#include <algorithm>
#include <type_traits>

#include "engine/detection/SampleSaturation.h"

template <class In, class Out>
TConvolutionFilter<In, Out>::TConvolutionFilter(const double* table, int count)
    : taps(table, table + std::max(count, 0)) {}

template <class In, class Out>
TConvolutionFilter<In, Out>::TConvolutionFilter(std::span<const double> table)
    : taps(table.begin(), table.end()) {}

template <class In, class Out>
void TConvolutionFilter<In, Out>::filterArrays(const In* current, Out* output, const In* previous,
                                               const In* next, int length) {
    filterBlock(previous, current, next, length, output);
}

template <class In, class Out>
void TConvolutionFilter<In, Out>::apply(TFilterWindow<In>& window, Out* output) {
    filterBlock(window.getPrevious(), window.getCurrent(), window.getNext(), window.getLength(),
                output);
}

template <class In, class Out>
void TConvolutionFilter<In, Out>::filterBlock(const In* previous, const In* current, const In* next,
                                              int length, Out* output) {
    if (length < 1) return;
    const int count = getCount();
    const int first = getOffset() - count + 1;
    input.resize(static_cast<std::size_t>(length + count - 1));
    gatherBlocks(previous, current, next, length, first, first + length + count - 1, input.data());
    convolveBuffer(length, output);
}

namespace {

constexpr int kLanes = 32;

// ThreadSanitizer instruments the clones' resolver, which the loader runs
// before the sanitizer is set up; its builds keep the portable code only.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define RERIDAVO_NO_CLONES
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(RERIDAVO_NO_CLONES)
#define RERIDAVO_VECTOR_CLONES
#else
#define RERIDAVO_VECTOR_CLONES __attribute__((target_clones("avx512f", "avx2", "default")))
#endif

// sums[i] = sum over j = 0 .. count - 1, in that order, of taps[j] * x[i + count - 1 - j],
// for i in [0, length). The outputs are computed kLanes at a time, tap by tap,
// so the inner loop runs over contiguous outputs while each output still adds
// its terms in tap order. Built for the widest vector unit the processor has
// (the clones differ only in register width; -ffp-contract=off keeps every
// product rounded before its addition, so all clones give the same bits).
RERIDAVO_VECTOR_CLONES void convolveSums(const double* taps, int count, const double* x, int length,
                                         double* sums) {
    int i = 0;
    for (; i + kLanes <= length; i += kLanes) {
        double lanes[kLanes] = {};
        for (int j = 0; j < count; ++j) {
            const double tap = taps[j];
            const double* in = x + i + count - 1 - j;
            for (int k = 0; k < kLanes; ++k) lanes[k] += tap * in[k];
        }
        for (int k = 0; k < kLanes; ++k) sums[i + k] = lanes[k];
    }
    for (; i < length; ++i) {
        double sum = 0.0;
        for (int j = 0; j < count; ++j) sum += taps[j] * x[i + count - 1 - j];
        sums[i] = sum;
    }
}

}  // namespace

// x(i + offset - j) sits at input[i + count - 1 - j].
template <class In, class Out>
void TConvolutionFilter<In, Out>::convolveBuffer(int length, Out* output) {
    if constexpr (std::is_same_v<Out, double>) {
        convolveSums(taps.data(), getCount(), input.data(), length, output);
    } else {
        sums.resize(static_cast<std::size_t>(length));
        convolveSums(taps.data(), getCount(), input.data(), length, sums.data());
        for (int i = 0; i < length; ++i) storeOutput(sums[static_cast<std::size_t>(i)], output[i]);
    }
}

template class TConvolutionFilter<signed char, signed char>;
template class TConvolutionFilter<signed char, double>;
