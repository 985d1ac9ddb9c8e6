#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Locale-free numbers for files and data texts (XML values, INI settings,
// headers). The process locale is never consulted: Qt sets it at start-up, and
// printf/strtod would then write or read "2,50". Numbers shown to users go
// through Formatting.h instead. All functions are pure and thread-safe.
namespace platform {

// printf("%.*f", decimals, value) of the C locale: "." point, correctly
// rounded, "-0.00" for small negatives, "inf"/"nan". decimals is clamped to
// 0..100.
std::string formatNumber(double value, int decimals);

// printf("%g", value) of the C locale ("123.457", "1.234e-05", "1e+20").
std::string formatG(double value);

// printf("%i") and printf("%0*i", width): "-7", formatIntPadded(42, 8) ==
// "00000042"; a negative value puts the sign before the zeros ("-0000042").
std::string formatInt(long long value);
std::string formatIntPadded(long long value, int width);

// The whole text as an int: optional leading blanks, an optional sign, digits,
// nothing after them. Empty, fractions, trailing text or values outside the
// int range give nullopt.
std::optional<int> parseInt(std::string_view text);

// The whole text as a double with "." as decimal point and an optional
// exponent; leading and trailing blanks allowed; nothing else (no "inf",
// "nan", hex, thousands separators). nullopt otherwise or when out of range.
std::optional<double> parseDouble(std::string_view text);

// atoi/atol-like: leading white space, an optional sign, then as many digits
// as follow; 0 when the text does not begin with a number. Saturates at the
// int range instead of overflowing.
int leadingInt(std::string_view text);

// atof-like: leading white space, an optional sign, digits with "." as the
// decimal point and an optional exponent; what follows is ignored; 0 when the
// text does not begin with a number. Overflow gives +-HUGE_VAL, underflow 0.
double leadingDouble(std::string_view text);

// Truncation toward zero to int that saturates at the int range; NaN gives 0.
int truncToInt(double value);

// sscanf-like reading of consecutive "%Nd" fields ("%4d%2d%2d%2d%2d%2d" is
// {4, 2, 2, 2, 2, 2}): each field skips white space, then reads an optional
// sign and digits, at most N characters in all (sign included). Returns the
// numbers read, stopping at the first field that does not read; its size is
// sscanf's count.
std::vector<int> scanIntFields(std::string_view text, std::initializer_list<int> widths);

}  // namespace platform
