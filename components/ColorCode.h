#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TBeatClass;

// A display's own list of name=colour entries. Names compare without regard to
// ASCII case; values are colours 0x00BBGGRR kept as decimal text, as owners
// copy them from a stored colour group. Value type: each display holds its own.
class ColorCode {
public:
    using Entry = std::pair<std::string, std::string>;

    ColorCode() = default;
    ColorCode(std::initializer_list<std::pair<const char*, int>> entries);

    // Colour -1 removes the entry; any other value sets it (added at the end
    // when absent).
    void setColor(std::string_view name, int color);
    // The value text as stored (a colour group's text); empty removes.
    void setText(std::string_view name, std::string_view text);
    // The entry's colour; nullopt when it is missing, empty or not a number.
    std::optional<int> find(std::string_view name) const;
    // The entry's colour, or `fallback` when find gives none.
    int colorOr(std::string_view name, int fallback) const;
    const std::vector<Entry>& entries() const { return list; }

    // The colour of a class's beats: the entry named by the class label up to
    // its first "/", else the entry of the class's basic type ("Normal",
    // "Ventricular", ...), so colours hold whatever language the labels are
    // in; nullopt when neither has a colour.
    std::optional<int> classColor(const TBeatClass& beatClass) const;

    using Default = std::pair<const char*, int>;
    // A code holding the given entries.
    static ColorCode withDefaults(std::span<const Default> defaults);
    // The default of an entry in the table (names as written); 0 when absent.
    static int defaultOf(std::span<const Default> defaults, std::string_view entry);

    // The colour-group entry name of a basic type code (0..5); empty outside.
    static std::string_view basicTypeEntry(int type);

private:
    int indexOf(std::string_view name) const;

    std::vector<Entry> list;
};
