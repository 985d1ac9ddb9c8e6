#pragma once

#include "engine/detection/TFilter.h"

// A gain: output(i) = x(i) * gain in double, saturated to [-127, 127] with
// truncation toward zero (gain 1.0 turns -128 into -127). Only the current
// block is read; an absent block gives zeros.
class TAmplifyFilter : public TFilter<signed char, signed char> {
public:
    explicit TAmplifyFilter(double gain) : gain(gain) {}

    void apply(TFilterWindow<signed char>& window, signed char* output) override;

    double getGain() const { return gain; }

private:
    double gain;
};
