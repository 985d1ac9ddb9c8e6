#pragma once

#include "model/TResult.h"

// One episode or event. Times are seconds from the start of the recording;
// value is the event's own measure (the RR of a pause, the length of a run).
// Copies are full copies, description included.
class TEvento : public TResult {
public:
    TEvento(int tag, std::string_view description);

    // Equal when tag, kind, description text, start, duration and value are
    // all equal; the description is compared by content, so an event built
    // field by field matches the listed one it was copied from.
    bool operator==(const TEvento& other) const;

    double start = 0.0;
    double duration = 0.0;
    double value = 0.0;
};
