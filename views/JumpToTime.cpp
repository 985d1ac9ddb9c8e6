/*
 * Works out the view's new start after a jump, from a one-day step or a typed time of day.
 */
#include "views/JumpToTime.h"

#include <cmath>

#include "platform/numbers/NumberText.h"

namespace {

constexpr double kDay = 86400.0;

std::optional<int> parseField(std::string_view text, int limit) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    const auto value = platform::parseInt(text);
    if (!value || text.find_first_of("+-") != std::string_view::npos) return std::nullopt;
    // The limit is exclusive: 23 passes as an hour and 24 does not.
    if (*value < 0 || *value >= limit) return std::nullopt;
    return value;
}

}  // namespace

std::optional<int> parseTimeOfDay(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const auto hours = parseField(text.substr(0, colon), 24);
    const auto minutes = parseField(text.substr(colon + 1), 60);
    if (!hours || !minutes) return std::nullopt;
    return *hours * 3600 + *minutes * 60;
}

std::optional<double> jumpStartTime(const JumpRequest& request) {
    if (!request.modified && request.duration > request.startTime + kDay)
        return request.startTime + kDay;
    const auto seconds = parseTimeOfDay(request.text);
    if (!seconds) return std::nullopt;
    // The floor is midnight of the first day. With a start of 100.75 (18:00) and "06:00" typed,
    // the target 100.25 lies before the start, so it becomes 101.25, and 0.5 days give 43200 s.
    double target = std::floor(request.recordingStart) + *seconds / kDay;
    if (target < request.recordingStart) target += 1.0;
    return (target - request.recordingStart) * kDay;
}
