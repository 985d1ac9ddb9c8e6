/*
 * Converts between UTF-8 and Latin-1 and measures or cuts UTF-8 by character. The functions that
 * read UTF-8 step through it with utf8::decodeAt, so they agree on what one character is.
 */
#include "platform/text/TextCodec.h"

#include "platform/text/Utf8.h"

namespace platform {

std::string latin1ToUtf8(std::string_view latin1) {
    std::string out;
    out.reserve(latin1.size());
    for (char c : latin1) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            // Two bytes are enough up to 0xFF: 0xE9 becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 |
            // 0x29).
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return out;
}

std::string utf8ToLatin1(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const utf8::Char ch = utf8::decodeAt(utf8, pos);
        // kInvalid lies above 0xFF, so a bad byte takes the replacement without a test of its own.
        out += ch.codePoint <= 0xFF ? static_cast<char>(ch.codePoint) : replacement;
        pos += ch.length;
    }
    return out;
}

std::size_t latin1Length(std::string_view utf8) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++count) pos += utf8::decodeAt(utf8, pos).length;
    return count;
}

std::string cutUtf8(std::string_view utf8, std::size_t maxChars) {
    std::size_t pos = 0;
    for (std::size_t count = 0; count < maxChars && pos < utf8.size(); ++count)
        pos += utf8::decodeAt(utf8, pos).length;
    return std::string(utf8.substr(0, pos));
}

std::string latin1Field(std::string_view utf8, std::size_t width) {
    return utf8ToLatin1(cutUtf8(utf8, width));
}

}  // namespace platform
