#pragma once

#include <string_view>

// Equality of two texts ignoring the case of A-Z only (entry names and class
// labels are compared so; other letters must match exactly).
bool sameIgnoringCase(std::string_view a, std::string_view b);
