/*
 * Compares two texts byte by byte, ignoring case.
 */
#include "platform/Text.h"

#include <algorithm>
#include <cctype>

namespace platform {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // Keeps bytes above 127 from reaching tolower as negative values.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace platform
