#pragma once

#include <vector>

#include "model/TResult.h"

// A series of numbers without times, such as a power spectrum.
class TValueArray : public TResult {
public:
    TValueArray(int tag, std::string_view description);

    std::vector<double> values;
};
