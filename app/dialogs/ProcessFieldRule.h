#pragma once

#include <string_view>

// What a field of the processing dialog accepts.
enum class ProcessFieldRule {
    // A text that is a whole number as a whole, above 0 ("150" yes; "1.5",
    // "" and "12a" no).
    WholePositive,
    // The leading decimal number of the text ("." the decimal point, reading
    // stops at the first character that does not fit, 0 without a number)
    // above 0: "1,5" reads 1 and is accepted, "abc" reads 0.
    NumberPositive,
};

bool acceptsField(ProcessFieldRule rule, std::string_view text);
