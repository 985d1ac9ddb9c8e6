/*
 * Lays out a message catalogue in one string: header, two tables of length and offset, then the
 * texts, with pairs kept in the order given.
 */
#include "tests/support/MoBuilder.h"

#include <cstdint>

namespace {

void putWord(std::string& out, std::size_t at, std::uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 24 - 8 * i : 8 * i;
        out[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> shift) & 0xFF);
    }
}

}  // namespace

std::string buildMo(const std::vector<std::pair<std::string, std::string>>& messages,
                    bool bigEndian) {
    const auto n = static_cast<std::uint32_t>(messages.size());
    // Each table entry takes 8 bytes: with 2 messages the tables start at 28 and 44, and the texts
    // at 60.
    const std::uint32_t originals = 28, translations = 28 + 8 * n;
    // Header words not written below stay zero.
    std::string out(28 + 16 * n, '\0');
    putWord(out, 0, 0x950412DE, bigEndian);
    putWord(out, 8, n, bigEndian);
    putWord(out, 12, originals, bigEndian);
    putWord(out, 16, translations, bigEndian);
    auto addString = [&](std::size_t entry, const std::string& text) {
        putWord(out, entry, static_cast<std::uint32_t>(text.size()), bigEndian);
        // The offset is the size before the text is appended; the length leaves out the closing
        // zero byte.
        putWord(out, entry + 4, static_cast<std::uint32_t>(out.size()), bigEndian);
        out += text;
        out += '\0';
    };
    for (std::uint32_t i = 0; i < n; ++i) addString(originals + 8 * i, messages[i].first);
    for (std::uint32_t i = 0; i < n; ++i) addString(translations + 8 * i, messages[i].second);
    return out;
}
