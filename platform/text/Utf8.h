#pragma once

#include <cstddef>
#include <string_view>

// Decoding of one UTF-8 character, shared by the text converter and the XML
// writer. Internal to platform/.
namespace platform::utf8 {

struct Char {
    char32_t codePoint;  // kInvalid for a byte that starts no valid sequence
    std::size_t length;  // bytes consumed, at least 1
};

inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// The character at text[pos]; pos < text.size(). Overlong forms, surrogates
// and values above U+10FFFF are invalid and consume one byte.
Char decodeAt(std::string_view text, std::size_t pos);

}  // namespace platform::utf8
