#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// A printf-style title or caption format ("%d", "%s", "%%") translated and
// then filled with texts the caller has already formatted, in order. A
// translation is installation data: it is used only when its conversions are
// the source's, in the same order, and is never handed to printf. A
// conversion without a value left becomes empty.
std::string translatedFormat(std::string_view source, std::initializer_list<std::string> values);
