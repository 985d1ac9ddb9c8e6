#pragma once

#include <functional>
#include <string>

#include "platform/Errors.h"

// The text of the EHolterError that `action` throws, "<nothing thrown>" when
// it throws none, so a test compares the exact message in one expectation.
inline std::string expectThrows(const std::function<void()>& action) {
    try {
        action();
    } catch (const EHolterError& e) {
        return e.what();
    }
    return "<nothing thrown>";
}
