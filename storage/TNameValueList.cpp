/*
 * Edits and searches "name=value" lines in place: indexOfName scans and splits them afresh on each
 * call, and value, setValue and entries rest on it, so no index can go stale when `lines` is
 * changed directly.
 */
#include "storage/TNameValueList.h"

#include "platform/text/Text.h"

bool TNameValueList::sameName(std::string_view a, std::string_view b) {
    return platform::sameIgnoringCase(a, b);
}

std::string_view TNameValueList::namePart(std::string_view line) {
    const std::size_t equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(0, equals);
}

std::string_view TNameValueList::valuePart(std::string_view line) {
    const std::size_t equals = line.find('=');
    // Later "=" signs stay in the value: "a=b=c" gives "b=c". The view points into the caller's
    // text.
    return equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
}

int TNameValueList::indexOfName(std::string_view name) const {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view lineName = namePart(lines[i]);
        // An empty `name` finds nothing, not even "=x".
        if (!lineName.empty() && sameName(lineName, name)) return static_cast<int>(i);
    }
    return -1;
}

std::string TNameValueList::value(std::string_view name) const {
    const int index = indexOfName(name);
    return index < 0 ? std::string()
                     : std::string(valuePart(lines[static_cast<std::size_t>(index)]));
}

void TNameValueList::setValue(std::string_view name, std::string_view value) {
    const int index = indexOfName(name);
    if (value.empty()) {
        // A later duplicate then comes to light: clearing "a" in "a=1", "a=2" leaves value("a") as
        // "2".
        if (index >= 0) lines.erase(lines.begin() + index);
        return;
    }
    // Copied before the old line is replaced, as both views may point into it.
    std::string line = std::string(name) + "=" + std::string(value);
    if (index >= 0)
        lines[static_cast<std::size_t>(index)] = std::move(line);
    else
        lines.push_back(std::move(line));
}

std::vector<std::pair<std::string, std::string>> TNameValueList::entries() const {
    std::vector<std::pair<std::string, std::string>> result;
    for (const std::string& line : lines) {
        const std::string_view name = namePart(line);
        // Duplicates repeat the first value: "a=1", "A=2" give ("a", "1"), ("A", "1").
        if (!name.empty()) result.emplace_back(std::string(name), value(name));
    }
    return result;
}
