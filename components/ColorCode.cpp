/*
 * Keeps a small ordered list of named colours as text and turns the text into numbers on lookup.
 * Changes go through setText, which looks the name up first and so keeps names unique, while
 * colour lookups go through find, where a missing name and unreadable text both end as no colour.
 * The default helpers work on a caller's table, either to build a new list or to answer for one
 * entry.
 */
#include "components/ColorCode.h"

#include <array>

#include "components/NameCompare.h"
#include "model/TBeatClass.h"
#include "platform/numbers/NumberText.h"

namespace {

std::optional<int> parseColor(std::string_view text) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return platform::parseInt(text);
}

}  // namespace

ColorCode::ColorCode(std::initializer_list<std::pair<const char*, int>> entries) {
    for (const auto& [name, color] : entries) setColor(name, color);
}

int ColorCode::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (sameIgnoringCase(list[i].first, name)) return static_cast<int>(i);
    }
    return -1;
}

void ColorCode::setColor(std::string_view name, int color) {
    // -1 travels as empty text, which setText takes as removal.
    setText(name, color == -1 ? std::string() : std::to_string(color));
}

void ColorCode::setText(std::string_view name, std::string_view text) {
    const int i = indexOf(name);
    if (text.empty()) {
        if (i >= 0) list.erase(list.begin() + i);
    } else if (i >= 0) {
        // The entry keeps its place and its first spelling; only the value changes.
        list[static_cast<std::size_t>(i)].second = std::string(text);
    } else {
        list.emplace_back(std::string(name), std::string(text));
    }
}

std::optional<int> ColorCode::find(std::string_view name) const {
    const int i = indexOf(name);
    if (i < 0) return std::nullopt;
    return parseColor(list[static_cast<std::size_t>(i)].second);
}

int ColorCode::colorOr(std::string_view name, int fallback) const {
    return find(name).value_or(fallback);
}

std::optional<int> ColorCode::classColor(const TBeatClass& beatClass) const {
    const std::string& label = beatClass.getLabel();
    // Without a slash, label.find gives npos and substr keeps the whole label.
    const std::string_view basic = std::string_view(label).substr(0, label.find('/'));
    if (auto color = find(basic)) return color;
    // Also reached when the label has an entry whose text is not a number.
    const std::string_view typeEntry = basicTypeEntry(beatClass.getType());
    if (typeEntry.empty()) return std::nullopt;
    return find(typeEntry);
}

ColorCode ColorCode::withDefaults(std::span<const Default> defaults) {
    ColorCode code;
    for (const auto& [name, color] : defaults) code.setColor(name, color);
    return code;
}

int ColorCode::defaultOf(std::span<const Default> defaults, std::string_view entry) {
    for (const auto& [name, color] : defaults) {
        // Case counts here, unlike in find, so "signal" does not match a "Signal" default.
        if (entry == name) return color;
    }
    return 0;
}

std::string_view ColorCode::basicTypeEntry(int type) {
    // In the order of the classification's type codes.
    static constexpr std::array<std::string_view, 6> names = {
        "Normal", "Ventricular", "Fusion", "Supra ventricular", "Marcapasos", "Indeterminado"};
    if (type < 0 || type >= static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(type)];
}
