#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Patterns with words pass through translation, but a translation is
// installation data: it is used only when it asks for the same conversions
// as the source pattern, so a damaged catalogue can never change what a
// number means or how many values a text takes. Otherwise the source
// pattern is used.
enum class PatternKind {
    Printf,      // "%.1f", "%i", "%d" ("%%" is a literal)
    FloatShape,  // formatFloat: digit placeholders and the decimal point
    DateShape,   // formatDateTime: h, n, m, s, z and the separators
};

// The translation of `source` when its conversions match, else `source`.
std::string translatedPattern(std::string_view source, PatternKind kind);

// The translated printf pattern with its conversions replaced, in order, by
// `values` (already formatted by the caller; the pattern itself is never
// handed to printf). "%%" writes "%".
std::string fillTranslatedPrintf(std::string_view source,
                                 std::initializer_list<std::string> values);
