#pragma once

#include "model/TResult.h"

// One number: an average, a minimum, a total, a count or an index.
class TValue : public TResult {
public:
    TValue(int tag, std::string_view description);

    double value = 0.0;
};
