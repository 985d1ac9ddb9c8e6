#pragma once

#include <span>
#include <vector>

#include "engine/detection/TFilter.h"

// Finite-impulse-response filter over a table of double taps (tap 0 first):
//   output(i) = sum over j = 0 .. count - 1, in that order, of
//               tap(j) * x(i + offset - j),   offset = count / 2 - 1
// (integer division: 53 for 109 taps, 190 for 382, 0 for 2). The sum is kept
// in double; 8-bit outputs then saturate to [-127, 127] with truncation toward
// zero, so that a filtered signal never holds the spike marker -128.
//
// Speed: each block's input is copied once into one contiguous double buffer
// and the outputs are computed in groups, tap by tap, so the inner loop runs
// over contiguous outputs (vectorised for the processor's widest unit) while
// every output still adds its terms in tap order; results equal the plain
// double loop bit for bit (the build keeps -ffp-contract=off and no fast
// math). No memory is allocated per block once the first block of a length
// has been filtered.
//
// Instantiations: <signed char, signed char> and <signed char, double>.
template <class In, class Out>
class TConvolutionFilter : public TFilter<In, Out> {
public:
    // Copies count taps; a count below 1 gives a filter whose output is 0.
    TConvolutionFilter(const double* taps, int count);
    explicit TConvolutionFilter(std::span<const double> taps);

    // The same sums as apply over three arrays; positions beyond the
    // previous and next arrays read 0.
    void filterArrays(const In* current, Out* output, const In* previous, const In* next,
                      int length) override;
    void apply(TFilterWindow<In>& window, Out* output) override;

    int getCount() const { return static_cast<int>(taps.size()); }
    const std::vector<double>& getTaps() const { return taps; }
    // count / 2 - 1: output i is centred near input i - 1 (odd tables).
    int getOffset() const { return getCount() / 2 - 1; }

private:
    void filterBlock(const In* previous, const In* current, const In* next, int length,
                     Out* output);
    void convolveBuffer(int length, Out* output);

    std::vector<double> taps;
    // Input positions [offset - count + 1, length - 1 + offset] of the block
    // being filtered.
    std::vector<double> input;
    // The double sums of an 8-bit output block before saturation.
    std::vector<double> sums;
};
