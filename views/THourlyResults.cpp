/*
 * Reads and overrides single hours of analysis results for a table column. Reading and storing
 * meet in the study's edited results: both build the same key, then take the plain or the
 * per-channel branch by the column's channel. Reading looks the computed result up first and lets
 * a stored override replace its value; storing turns the typed text into a number or drops the
 * override. No result pointer is kept between calls.
 */
#include "views/THourlyResults.h"

#include <cmath>
#include <string>

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TCountGroupTrend.h"
#include "model/THolterAnalysis.h"
#include "model/THolterEditedResults.h"
#include "model/THolterStudy.h"
#include "model/TMaxGroupTrend.h"
#include "model/TMinGroupTrend.h"
#include "model/TSumGroupTrend.h"
#include "platform/numbers/Formatting.h"

namespace {

// Channel value of a column whose result is a single trend, not one per channel.
constexpr int kPlain = -1;

// Element `channel` of a per-channel result of one of the statistics the
// hourly tables show; null for another result or a channel it lacks.
template <class... Statistic>
const TGroupTrend* perChannelElement(const TResult* result, int channel) {
    // The bound comes from one instantiation but serves every statistic, so their channelCount
    // must agree.
    if (channel < 0 || channel >= TChannelResult<TAvgGroupTrend>::channelCount) return nullptr;
    const TGroupTrend* element = nullptr;
    // The cast gives null for a statistic that does not match, so the fold below goes on until one
    // yields an element.
    auto take = [&](const auto* perChannel) {
        if (perChannel) element = perChannel->channels[static_cast<std::size_t>(channel)].get();
        return element != nullptr;
    };
    (... || take(dynamic_cast<const TChannelResult<Statistic>*>(result)));
    return element;
}

// Trims what the grid may hold around a number: blanks and control characters.
std::string_view trimmedCell(std::string_view text) {
    // Without the unsigned cast, bytes above 127 could be negative and be trimmed as blanks.
    auto isPadding = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isPadding(text.front())) text.remove_prefix(1);
    while (!text.empty() && isPadding(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<double> finiteNumber(std::string_view text) {
    const auto number = platform::textToFloat(trimmedCell(text));
    // Infinity and NaN count as no number, so storing them removes the override.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    return number;
}

// The key of a result's overrides: "<analysis>/<result>".
std::string overrideKey(std::string_view analysis, std::string_view result) {
    std::string key(analysis);
    key += '/';
    key += result;
    return key;
}

}  // namespace

const TGroupTrend* THourlyResults::hourlyResult(const THourlyColumn& column) const {
    const THolterAnalysis* analysis = study.getAnalysis(column.analysis);
    const TResult* result = analysis ? analysis->getResult(column.result) : nullptr;
    // Tested first, because perChannelElement refuses negative channels and would return null for
    // a plain column.
    if (column.channel == kPlain) return dynamic_cast<const TGroupTrend*>(result);
    return perChannelElement<TAvgGroupTrend, TCountGroupTrend, TMaxGroupTrend, TMinGroupTrend,
                             TSumGroupTrend>(result, column.channel);
}

int THourlyResults::hourCount(const THourlyColumn& column) const {
    const TGroupTrend* hourly = hourlyResult(column);
    return hourly ? hourly->getCount() : 0;
}

double THourlyResults::hourTime(const THourlyColumn& column, int hour) const {
    const TGroupTrend* hourly = hourlyResult(column);
    // Without a result, hour 3 starts at 10800 s.
    return hourly ? hourly->getTime(hour) : hour * 3600.0;
}

std::optional<double> THourlyResults::getHourValue(int hour, const THourlyColumn& column) const {
    const TGroupTrend* hourly = hourlyResult(column);
    // A missing result gives nullopt even if an override is stored for the hour.
    if (!hourly) return std::nullopt;
    const double computed = hourly->getValue(hour);
    THolterEditedResults* edited = study.editedResults;
    if (!edited) return computed;
    const std::string key = overrideKey(column.analysis, column.result);
    if (column.channel == kPlain)
        return edited->hasGroupValue(key, hour) ? edited->getGroupValue(key, hour) : computed;
    return edited->hasChannelGroupValue(key, column.channel, hour)
               ? edited->getChannelGroupValue(key, column.channel, hour)
               : computed;
}

void THourlyResults::storeHourValue(int hour, const THourlyColumn& column, std::string_view text) {
    THolterEditedResults* edited = study.editedResults;
    if (!edited || hour < 0) return;
    // Must match the key built in getHourValue, or the stored number would not be found again.
    const std::string key = overrideKey(column.analysis, column.result);
    const auto number = finiteNumber(text);
    if (column.channel == kPlain) {
        if (number)
            edited->setGroupValue(key, hour, *number);
        else
            edited->removeGroupValue(key, hour);
    } else if (number) {
        edited->setChannelGroupValue(key, column.channel, hour, *number);
    } else {
        edited->removeChannelGroupValue(key, column.channel, hour);
    }
}
