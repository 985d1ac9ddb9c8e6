#pragma once

#include <string_view>

// Small helpers on plain byte texts. Pure and thread-safe.
namespace platform {

// Whether two texts are equal when ASCII letter case is ignored (names of INI
// sections and keys, of date parts, of "name=value" entries, of files found
// in a folder). Other bytes must match exactly.
bool sameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace platform
