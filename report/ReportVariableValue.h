#pragma once

#include <cstdint>
#include <string>
#include <variant>

// The value of one report variable as the report engine receives it: left
// untouched (monostate, the engine then answers the name itself or prints
// nothing), a UTF-8 text, or a whole number that the engine prints as digits.
using ReportVariableValue = std::variant<std::monostate, std::string, std::int64_t>;
