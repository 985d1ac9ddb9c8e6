/*
 * Copies the pattern character by character and swaps each conversion for the next value. Width,
 * precision and letter are skipped unread, so values must arrive already formatted.
 */
#include "platform/text/PrintfTemplate.h"

#include <cctype>
#include <cstring>

namespace {

// Flags, width, precision and length before the conversion letter.
bool isSpecPart(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0 || std::strchr("-+ #.lh", c) != nullptr;
}

}  // namespace

std::string fillPrintfTemplate(std::string_view pattern,
                               std::initializer_list<std::string> values) {
    std::string out;
    const std::string* next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        std::size_t end = i + 1;
        while (end < pattern.size() && isSpecPart(pattern[end])) ++end;
        if (end < pattern.size() && pattern[end] == '%' && end == i + 1) {
            out += '%';
        } else if (next != values.end()) {
            out += *next++;
        }
        // Lands on the conversion letter, which the loop's ++i then passes: with one value "7",
        // "%2.2i%%" gives "7%".
        i = end;
    }
    return out;
}
