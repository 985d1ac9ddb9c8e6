/*
 * Interpolates over marker samples, reading from a separate copy so that no replaced value feeds
 * its neighbour.
 */
#include "engine/detection/TPacemakerRemovalFilter.h"

void TPacemakerRemovalFilter::apply(TFilterWindow<signed char>& window, signed char* output) {
    const int length = window.getLength();
    input.resize(static_cast<std::size_t>(length + 2));
    window.gather(-1, length + 1, input.data());
    // x[-1] and x[length] are the neighbours outside the block.
    const int* x = input.data() + 1;
    for (int i = 0; i < length; ++i) {
        // The mean of two 8-bit values always fits in 8 bits.
        const int value = x[i] == marker ? (x[i - 1] + x[i + 1]) / 2 : x[i];
        output[i] = static_cast<signed char>(value);
    }
}
