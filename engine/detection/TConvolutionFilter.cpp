#include "engine/detection/TConvolutionFilter.h"

#include <algorithm>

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

// x(i + offset - j) sits at input[i + count - 1 - j].
template <class In, class Out>
void TConvolutionFilter<In, Out>::convolveBuffer(int length, Out* output) const {
    const int count = getCount();
    const double* x = input.data();
    int i = 0;
    for (; i + kLanes <= length; i += kLanes) {
        double sums[kLanes] = {};
        for (int j = 0; j < count; ++j) {
            const double tap = taps[static_cast<std::size_t>(j)];
            const double* lane = x + i + count - 1 - j;
            for (int k = 0; k < kLanes; ++k) sums[k] += tap * lane[k];
        }
        for (int k = 0; k < kLanes; ++k) storeOutput(sums[k], output[i + k]);
    }
    for (; i < length; ++i) {
        double sum = 0.0;
        for (int j = 0; j < count; ++j)
            sum += taps[static_cast<std::size_t>(j)] * x[i + count - 1 - j];
        storeOutput(sum, output[i]);
    }
}

template class TConvolutionFilter<signed char, signed char>;
template class TConvolutionFilter<signed char, double>;
