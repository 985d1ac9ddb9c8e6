#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// An ordered list of text lines in "name=value" form. The name part of a line
// is the text before its first "=" (empty for a line without "="); names are
// matched without regard to ASCII case. Lines are kept as they are, so a line
// holding a bare name stays in the list: the colour table loads every entry
// as two lines, the bare name and then "name=value", and the colour-code
// dialog addresses entry i as line 2i + 1.
class TNameValueList {
public:
    std::vector<std::string> lines;

    // Names compare without regard to ASCII case (also the rule of INI
    // sections and keys).
    static bool sameName(std::string_view a, std::string_view b);
    static std::string_view namePart(std::string_view line);
    static std::string_view valuePart(std::string_view line);

    // Index of the first line whose name part equals `name` (any case), or -1.
    int indexOfName(std::string_view name) const;
    // The value of that line; empty when there is none.
    std::string value(std::string_view name) const;
    // A non-empty value replaces the first line of that name with
    // "name=value" (or appends it when there is none); an empty value removes
    // that line.
    void setValue(std::string_view name, std::string_view value);

    // One entry per line with a name part, in list order, each with the value
    // of the first line of its name (lines with an empty name part are left
    // out, so a list loaded in the two-line layout gives each entry once).
    std::vector<std::pair<std::string, std::string>> entries() const;

    bool operator==(const TNameValueList&) const = default;
};
