/*
 * Accepts a translated pattern only if its shape, a string reduced to the parts that govern
 * formatting, equals the source's. shapeOf picks the reduction for the kind: whole printf specs,
 * or placeholder characters outside quotes. fillTranslatedPrintf walks the accepted pattern with
 * the same walkPrintf that produced the printf shape, so checking and filling split it alike.
 */
#include "views/TranslatedPattern.h"

#include <cctype>
#include <cstring>

#include "platform/text/Translation.h"

namespace {

bool isPrintfSpecPart(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0 || std::strchr("-+ #.lh", c) != nullptr;
}

// Calls `literal(text)` for plain text and `conversion(spec)` for each
// printf conversion ("%.1f"); "%%" is literal "%".
template <class Literal, class Conversion>
void walkPrintf(std::string_view pattern, Literal literal, Conversion conversion) {
    std::size_t i = 0;
    while (i < pattern.size()) {
        // A "%" as the last character has nothing to convert and is passed on as plain text.
        if (pattern[i] != '%' || i + 1 == pattern.size()) {
            literal(pattern.substr(i++, 1));
            continue;
        }
        // Stopping at the last character keeps pattern[end] readable even when the text ends
        // within a spec.
        std::size_t end = i + 1;
        while (end < pattern.size() - 1 && isPrintfSpecPart(pattern[end])) ++end;
        if (pattern[end] == '%' && end == i + 1)
            literal("%");
        else
            conversion(pattern.substr(i, end + 1 - i));
        i = end + 1;
    }
}

std::string printfShape(std::string_view pattern) {
    std::string shape;
    // The whole spec is kept, so "%.2f" does not match "%.1f"; the "|" marks where each spec ends,
    // as in "%d|%s|".
    walkPrintf(
        pattern, [](std::string_view) {},
        [&shape](std::string_view spec) { (shape += spec) += '|'; });
    return shape;
}

// The placeholders of a formatFloat or formatDateTime pattern, quoted text
// left out.
std::string placeholderShape(std::string_view pattern, const char* placeholders) {
    std::string shape;
    // Holds the quote character that opened the text; only the same one closes it, so an
    // apostrophe inside double quotes is plain text. An unclosed quote hides the rest of the
    // pattern.
    char quote = 0;
    for (char c : pattern) {
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (std::strchr(placeholders, std::tolower(static_cast<unsigned char>(c))) !=
                   nullptr) {
            // Lower case makes "HH:NN" and "hh:nn" the same shape.
            shape += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return shape;
}

std::string shapeOf(std::string_view pattern, PatternKind kind) {
    switch (kind) {
        case PatternKind::Printf:
            return printfShape(pattern);
        case PatternKind::FloatShape:
            return placeholderShape(pattern, "0#.,;");
        case PatternKind::DateShape:
            // Unquoted words count too: "dd de mm" gives "dddmm", while "dd 'de' mm" gives "ddmm".
            return placeholderShape(pattern, "hnmsz:/dy");
    }
    return {};
}

}  // namespace

std::string translatedPattern(std::string_view source, PatternKind kind) {
    std::string translated = platform::translate(source);
    // Number and order of placeholders must both match: "dd/mm" translated as "mm/dd" is refused.
    if (shapeOf(translated, kind) != shapeOf(source, kind)) return std::string(source);
    return translated;
}

std::string fillTranslatedPrintf(std::string_view source,
                                 std::initializer_list<std::string> values) {
    const std::string pattern = translatedPattern(source, PatternKind::Printf);
    std::string out;
    const std::string* next = values.begin();
    walkPrintf(
        pattern, [&out](std::string_view text) { out += text; },
        [&](std::string_view) {
            // A conversion beyond the last value writes nothing, and surplus values are ignored.
            if (next != values.end()) out += *next++;
        });
    return out;
}
