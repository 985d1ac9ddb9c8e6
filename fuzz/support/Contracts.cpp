/*
 * Checks what a reader and its writer leave in a folder. One check searches the folder's image for
 * the original bytes; the other saves twice and compares the results. A failure ends in
 * contractBroken, which does not return.
 */
#include "fuzz/support/Contracts.h"

#include <algorithm>
#include <cstdio>

namespace fuzz {
namespace {

// Where two saves part, shown escaped, so a finding can be read from the log.
std::string difference(const std::string& first, const std::string& second) {
    const auto parted = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
    const std::size_t offset = static_cast<std::size_t>(parted.first - first.begin());
    auto excerpt = [offset](const std::string& text) {
        std::string out;
        // Shows up to 40 bytes on either side: offset 100 prints bytes 60 to 139. A text that ends
        // at the offset shows only its tail.
        for (std::size_t i = offset >= 40 ? offset - 40 : 0; i < std::min(text.size(), offset + 40);
             ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, c < 0x20 || c >= 0x7F ? "\\x%02X" : "%c", c);
            out += escaped;
        }
        return out;
    };
    return "at byte " + std::to_string(offset) + ":\n  first:  " + excerpt(first) +
           "\n  second: " + excerpt(second);
}

}  // namespace

void requireBytesKept(const std::filesystem::path& folder, std::string_view original) {
    // Contents are compared, not names, so a renamed file still counts.
    for (const auto& [name, bytes] : imageOf(folder))
        if (bytes == original) return;
    contractBroken("the file read is gone: its bytes are nowhere in " + folder.string());
}

void requireStableSave(const std::filesystem::path& path,
                       const std::function<void()>& loadAndSave) {
    // The first run may normalise the file; only the second must leave it unchanged.
    loadAndSave();
    const std::string first = readBytes(path);
    loadAndSave();
    const std::string second = readBytes(path);
    require(second == first,
            "saving what was read changes the file each time " + difference(first, second));
}

}  // namespace fuzz
