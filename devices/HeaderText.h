#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Text fields of the recorders' fixed-width ASCII headers and the two number
// readings the recorders' firmware texts are read with. No I/O; locale-free.
namespace header_text {

// The bytes of field [offset, offset + width) up to the first NUL inside it.
// With clearTopBit every byte is ANDed with 0x7F and the text ends at the first
// byte that became zero (the card writes some digits with the top bit set).
// A field reaching past the end of header is cut at the end.
std::string fieldText(std::span<const std::uint8_t> header, std::size_t offset, std::size_t width,
                      bool clearTopBit = false);

// What "%d" reads: optional blanks, optional sign, digits; 0 when the text does
// not start with a number; saturated to the int range.
int leadingInt(std::string_view text);

// What "%lf" reads: optional blanks, then a decimal number with '.' as the
// separator whatever the process locale; 0 when the text does not start with one.
double leadingDouble(std::string_view text);

}  // namespace header_text
