#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text in memory is UTF-8; the stored 8-bit forms (binary-file fields, the
// signal-file header, XML files) are ISO-8859-1. Every conversion between the
// two goes through these functions. All are pure and thread-safe.
namespace platform {

// ISO-8859-1 bytes to UTF-8. Every byte is a character, so this never fails.
std::string latin1ToUtf8(std::string_view latin1);

// UTF-8 to ISO-8859-1. A character outside Latin-1 becomes `replacement`
// ('?' for binary fields); each byte of an invalid UTF-8 sequence counts as one
// character and becomes `replacement` too.
std::string utf8ToLatin1(std::string_view utf8, char replacement = '?');

// Number of characters of the stored Latin-1 form of `utf8`: one per code
// point (or per invalid byte).
std::size_t latin1Length(std::string_view utf8);

// The first `maxChars` characters of a UTF-8 text, never splitting a
// character. Use it to cut a value to a stored field width in memory.
std::string cutUtf8(std::string_view utf8, std::size_t maxChars);

// The Latin-1 form of `utf8` cut to at most `width` characters (= bytes), as
// written into a fixed-width binary field; outside characters become '?'.
std::string latin1Field(std::string_view utf8, std::size_t width);

}  // namespace platform
