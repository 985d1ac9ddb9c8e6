#pragma once

#include "engine/detection/TFilterWindow.h"

// A block filter: turns one block of input samples (type In, signed char in
// the system) into one block of output values (signed char or double). A
// filter keeps no state between calls that changes its results, so one object
// may serve several channels and several generated signals.
template <class In, class Out>
class TFilter {
public:
    virtual ~TFilter() = default;

    // Filters one block handed over as three separate arrays (previous and
    // next may be null). Only the convolution filter computes anything here;
    // the system itself always filters through apply.
    virtual void filterArrays(const In* /*current*/, Out* /*output*/, const In* /*previous*/,
                              const In* /*next*/, int /*length*/) {}
    // Writes output[i] for every i in [0, window length), reading the input
    // through the window (already moved to the block to compute).
    virtual void apply(TFilterWindow<In>& window, Out* output) = 0;
};
