#pragma once

#include <vector>

#include "model/TEvento.h"
#include "model/TResult.h"

// The episodes of one kind, in the order the analysis appended them.
class TEventList : public TResult {
public:
    TEventList(int tag, std::string_view description);

    std::vector<TEvento> events;
};
