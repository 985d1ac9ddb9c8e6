/*
 * Turns a reading into the text or whole number that the report prints. print() settles missing
 * values first, then scales, then chooses the format; the other two methods also serve callers
 * that have a bare number or time.
 */
#include "report/ReportValueFormat.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr double kSecondsPerDay = 86400.0;

// A double as a whole number, saturated at the int64 range; NaN gives 0.
std::int64_t wholeNumber(double value) {
    // Casting a double outside the int64 range is undefined. This limit lies just under 2^63, so
    // whatever passes the tests can be cast; the cast drops the fraction.
    constexpr double kLimit = 9.2e18;
    if (std::isnan(value)) return 0;
    if (value >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (value <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(value);
}

// NaN is not above 0, so it takes the missing text too.
bool missing(const ReportVariableRow& row, const ReportReading& reading) {
    switch (row.missing) {
        case ReportMissing::None:
            return false;
        case ReportMissing::Dash:
            // A zero or negative gate prints the dash too, so an hour with a count of 0 shows "-".
            return !reading.reached || !(reading.gate > 0.0);
        case ReportMissing::NoRun:
            return !(reading.gate > 0.0);
    }
    return false;
}

}  // namespace

ReportValueFormat::ReportValueFormat(const platform::FormatSettings& settings,
                                     double recordingStart)
    : settings(settings), recordingStart(recordingStart) {}

ReportVariableValue ReportValueFormat::print(const ReportVariableRow& row,
                                             const ReportReading& reading) const {
    if (missing(row, reading))
        return std::string(row.missing == ReportMissing::NoRun ? kNoRun : kDash);
    const double value = reading.value * row.scale;
    // Unlike Whole, which gives rounded text, this gives a number with the fraction cut off: 59.6
    // is "60" as Whole and 59 here.
    if (row.format == ReportFormat::Integer) return wholeNumber(value);
    if (row.format == ReportFormat::TimeOfDay) return afterStart(value, "hh:nn:ss");
    return number(row.format, value);
}

std::string ReportValueFormat::number(ReportFormat format, double value) const {
    switch (format) {
        case ReportFormat::OneDecimal:
            return platform::formatFloat("0.0", value, settings);
        case ReportFormat::TwoDecimals:
            return platform::formatFloat("0.00", value, settings);
        case ReportFormat::General:
            return platform::floatToText(value, settings);
        default:
            return platform::formatFloat("0", value, settings);
    }
}

std::string ReportValueFormat::afterStart(double seconds, std::string_view pattern) const {
    // Date-times count in days, so 43200 seconds add 0.5.
    return platform::formatDateTime(pattern, recordingStart + seconds / kSecondsPerDay, settings);
}
