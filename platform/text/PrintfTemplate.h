#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Fills the printf conversions of a translated message ("%2.2i", "%s",
// "%i%%") with texts the caller has already formatted, in order. A
// translation is installation data, so it is never handed to printf: a
// conversion without a value left becomes empty and "%%" becomes "%".
std::string fillPrintfTemplate(std::string_view pattern, std::initializer_list<std::string> values);
