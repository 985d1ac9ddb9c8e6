/*
 * Splits the start text into six fixed-width numbers and encodes them only when all six were read.
 */
#include "views/RecordingStartValue.h"

#include "platform/numbers/DateTime.h"
#include "platform/numbers/NumberText.h"

std::optional<double> parseRecordingStart(std::string_view text) {
    const std::vector<int> f = platform::scanIntFields(text, {4, 2, 2, 2, 2, 2});
    if (f.size() < 6) return std::nullopt;
    return platform::encodeDateTime({f[0], f[1], f[2], f[3], f[4], f[5], 0});
}
