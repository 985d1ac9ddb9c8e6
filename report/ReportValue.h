#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace report {

// The answer to one bracketed name: untouched (nobody knew it; printed as
// nothing), a UTF-8 text, or a whole number.
using ReportValue = std::variant<std::monostate, std::string, std::int64_t>;

}  // namespace report
