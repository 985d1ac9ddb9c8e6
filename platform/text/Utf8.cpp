/*
 * Decodes one character by taking length and first bits from the lead byte, then six bits from
 * each continuation byte. Each failure consumes one byte, so callers that add the length always
 * advance.
 */
#include "platform/text/Utf8.h"

namespace platform::utf8 {
namespace {

struct Lead {
    std::size_t length;
    char32_t bits;
    char32_t minimum;  // smallest code point this length may encode
};

Lead leadOf(unsigned char byte) {
    if (byte < 0x80) return {1, byte, 0};
    if ((byte & 0xE0) == 0xC0) return {2, byte & 0x1Fu, 0x80};
    if ((byte & 0xF0) == 0xE0) return {3, byte & 0x0Fu, 0x800};
    if ((byte & 0xF8) == 0xF0) return {4, byte & 0x07u, 0x10000};
    // Continuation bytes (0x80 to 0xBF) and 0xF8 upwards cannot start a character; length 0 marks
    // them.
    return {0, 0, 0};
}

}  // namespace

Char decodeAt(std::string_view text, std::size_t pos) {
    const Lead lead = leadOf(static_cast<unsigned char>(text[pos]));
    if (lead.length == 0 || pos + lead.length > text.size()) return {kInvalid, 1};
    char32_t cp = lead.bits;
    for (std::size_t i = 1; i < lead.length; ++i) {
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        if ((byte & 0xC0) != 0x80) return {kInvalid, 1};
        cp = (cp << 6) | (byte & 0x3Fu);
    }
    const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
    // C0 80 decodes to 0, below the two-byte minimum 0x80, and is refused as overlong.
    if (cp < lead.minimum || cp > 0x10FFFF || surrogate) return {kInvalid, 1};
    return {cp, lead.length};
}

}  // namespace platform::utf8
