/*
 * Turns a study record's start text into a value or a display text. All four methods rest on
 * dateTimeOf, so a bad time field also spoils the date-only results.
 */
#include "app/dialogs/TStudyDates.h"

#include <cmath>

#include "platform/numbers/DateTime.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"

std::optional<double> TStudyDates::dateTimeOf(std::string_view text) {
    // "20240315093000" reads as 2024, 3, 15, 9, 30, 0; fewer than six fields means no value.
    const std::vector<int> f = platform::scanIntFields(text, {4, 2, 2, 2, 2, 2});
    if (f.size() != 6) return std::nullopt;
    return platform::encodeDateTime({f[0], f[1], f[2], f[3], f[4], f[5], 0});
}

std::optional<double> TStudyDates::dateOf(std::string_view text) {
    const auto value = dateTimeOf(text);
    if (!value) return std::nullopt;
    // Drops the time of day, so 09:30 and 18:00 of one day give the same value.
    return std::floor(*value);
}

std::string TStudyDates::dateTimeText(std::string_view text) {
    const auto value = dateTimeOf(text);
    if (!value) return {};
    const platform::FormatSettings& settings = platform::formatSettings();
    return platform::formatDateTime(settings.shortDateFormat + " " + settings.shortTimeFormat,
                                    *value);
}

std::string TStudyDates::dateText(std::string_view text) {
    const auto value = dateOf(text);
    if (!value) return {};
    return platform::formatDateTime(platform::formatSettings().shortDateFormat, *value);
}
