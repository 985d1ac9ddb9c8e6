/*
 * Finds an entry by name in a colour list and parses its value part as an integer.
 */
#include "storage/EcgColorData.h"

#include "platform/numbers/NumberText.h"

std::optional<int> EcgColorData::colorValue(const TNameValueList& list, std::string_view entry) {
    const int index = list.indexOfName(entry);
    if (index < 0) return std::nullopt;
    return platform::parseInt(
        TNameValueList::valuePart(list.lines[static_cast<std::size_t>(index)]));
}
