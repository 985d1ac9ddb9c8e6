#include "platform/text/Text.h"

#include <algorithm>

namespace platform {

namespace {

// Only A-Z fold: a locale's tolower would also fold accented Latin-1 bytes,
// and names must compare the same whatever the process locale.
char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return foldAscii(x) == foldAscii(y); });
}

}  // namespace platform
