#pragma once

#include <string>
#include <string_view>

namespace platform {

// Translation of a Spanish source text in the application's domain "default",
// in the language chosen at run time; the text itself when no catalogue has it.
std::string translate(std::string_view msgid);

// The same in a named domain ("TypeLabels", "HolterReport", ...).
std::string translateIn(std::string_view domain, std::string_view msgid);

}  // namespace platform
