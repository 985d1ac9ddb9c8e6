/*
 * Translates a printf-style format and substitutes ready-made texts by scanning it directly. The
 * conversion letters of translation and source are compared first, and the source is filled if
 * they differ. Both the comparison and the filling measure conversions with conversionLength, so
 * they agree on where each one ends.
 */
#include "views/TranslatedFormat.h"

#include <cstring>

#include "platform/Translation.h"

namespace {

// Length of the conversion at text[at] (which is '%'), flags and widths
// included; 1 when the text ends there.
std::size_t conversionLength(std::string_view text, std::size_t at) {
    std::size_t end = at + 1;
    while (end < text.size() && std::strchr("-+ #0123456789.lh", text[end]) != nullptr) ++end;
    // For "%.1f" at 0 the scan stops at index 3, the letter, giving length 4.
    return end < text.size() ? end - at + 1 : text.size() - at;
}

// The conversion letters of a format, "%%" left out ("ds" for "%d hs - %s").
std::string conversions(std::string_view format) {
    std::string letters;
    for (std::size_t at = format.find('%'); at != std::string_view::npos;
         at = format.find('%', at)) {
        const std::size_t length = conversionLength(format, at);
        // Only the letter is kept, so a translation may change width or precision: "%5.1f" and
        // "%.2f" both give "f".
        if (length > 1 && format[at + length - 1] != '%') letters += format[at + length - 1];
        at += length;
    }
    return letters;
}

std::string fill(std::string_view format, std::initializer_list<std::string> values) {
    std::string text;
    auto value = values.begin();
    std::size_t from = 0;
    for (std::size_t at = format.find('%'); at != std::string_view::npos;
         at = format.find('%', from)) {
        text.append(format.substr(from, at - from));
        const std::size_t length = conversionLength(format, at);
        // A lone "%" at the end of the text is written as it is and takes no value.
        if (length == 1 || format[at + length - 1] == '%') {
            text += '%';
        } else if (value != values.end()) {
            // Values left over after the last conversion are dropped.
            text += *value++;
        }
        from = at + length;
    }
    text.append(format.substr(from));
    return text;
}

}  // namespace

std::string translatedFormat(std::string_view source, std::initializer_list<std::string> values) {
    const std::string translated = platform::translate(source);
    // A translation "%s - %d hs" of "%d hs - %s" gives "sd" against "ds", so the source is filled
    // instead.
    return fill(
        conversions(translated) == conversions(source) ? std::string_view(translated) : source,
        values);
}
