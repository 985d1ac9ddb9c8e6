#pragma once

#include <optional>
#include <span>
#include <string_view>

// The report variables that read analysis results, as data: one row per
// variable, one table per family. A row names the analysis and the result it
// reads, how the value is taken from the result, how it prints and what
// prints in its place when there is nothing to show.

// How a row takes its number from the result.
enum class ReportSource {
    Value,             // TValue: its value
    EventValue,        // TEvento: its value
    EventStart,        // TEvento: its start (s); the gate of the missing rule is its value
    EventCount,        // TEventList: the number of events
    EventMax,          // TEventList: the greatest event value, 0.0 when none is above 0
    ChannelValue,      // TChannelResult<TValue>: the value of channel n
    HourGroup,         // grouped trend: group of the hour row, or the physician's edited value
    ChannelHourGroup,  // per-channel grouped trend: the same for channel n
    Group,             // grouped trend: group of the hour row, never edited
    Series,            // trend: entry of the hour row, never edited; none past the last entry
    BradycardiaLimit,  // the "ARRHYTHMIA" analysis's bradycardia limit (bpm)
    PauseInterval,     // the "PAUSE" analysis's pause interval (s)
};

// How the number prints.
enum class ReportFormat {
    Whole,        // pattern "0"
    OneDecimal,   // pattern "0.0"
    TwoDecimals,  // pattern "0.00"
    General,      // general number format
    TimeOfDay,    // recording start + seconds, pattern "hh:nn:ss"
    Integer,      // a whole number handed over as a number, not a text
};

// What prints when there is nothing to show.
enum class ReportMissing {
    None,   // the value always prints
    Dash,   // "-" unless the value is above 0 (and the hour is reached)
    NoRun,  // "---" unless the gate (the run's length) is above 0
};

struct ReportVariableRow {
    // The whole name; for per-channel rows the name before "(n)".
    std::string_view name;
    std::string_view analysis;
    std::string_view result;
    ReportSource source;
    ReportFormat format;
    ReportMissing missing = ReportMissing::None;
    // Applied to the number before it prints (seconds to milliseconds).
    double scale = 1.0;

    // Per-channel rows are matched by prefix and carry a channel suffix.
    bool perChannel() const {
        return source == ReportSource::ChannelValue || source == ReportSource::ChannelHourGroup;
    }
};

// A family of variables: every name that begins with the prefix belongs to
// it, whether a row answers it or not.
struct ReportVariableFamily {
    std::string_view prefix;
    std::span<const ReportVariableRow> rows;
};

// The families in the order the resolver tries them: "HEART_RATE/", "ST/",
// "QT/", "PVC/", "PSVC/", "ARRHYTHMIA/", "PAUSE/", "HRV/".
std::span<const ReportVariableFamily> reportVariableFamilies();

// The channel n of a per-channel name, from what follows the row's name:
// exactly "(", one to nine decimal digits and ")". nullopt for anything else
// (blanks, a sign, a missing parenthesis, text after it).
std::optional<int> readChannelSuffix(std::string_view suffix);
