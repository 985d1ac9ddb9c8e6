/*
 * Scales the current block of 8-bit samples by a fixed gain through the shared saturating
 * conversion, so a gain of 2.0 turns 100 into 127.
 */
#include "engine/detection/TAmplifyFilter.h"

#include <algorithm>

#include "engine/detection/SampleSaturation.h"

void TAmplifyFilter::apply(TFilterWindow<signed char>& window, signed char* output) {
    const int length = window.getLength();
    const signed char* input = window.getCurrent();
    if (input == nullptr) {
        std::fill(output, output + length, static_cast<signed char>(0));
        return;
    }
    for (int i = 0; i < length; ++i) output[i] = saturateSample(input[i] * gain);
}
