#pragma once

#include <string>
#include <string_view>

#include "platform/numbers/Formatting.h"
#include "report/ReportResultReader.h"
#include "report/ReportVariableTables.h"
#include "report/ReportVariableValue.h"

// Turns the numbers of the report variables into what the report prints,
// with the user's separators: number patterns rounding half away from zero
// on the decimal digits (a negative value that rounds to zero has no sign),
// the general number format, times of day after the recording start (taken
// to the millisecond, whole seconds printed), and the texts of missing values.
class ReportValueFormat {
public:
    // The settings are kept by reference and must outlive the formatter.
    ReportValueFormat(const platform::FormatSettings& settings, double recordingStart);

    // The row's value: its missing text, or the number in the row's format.
    ReportVariableValue print(const ReportVariableRow& row, const ReportReading& reading) const;
    // A number in one of the text formats (not TimeOfDay or Integer).
    std::string number(ReportFormat format, double value) const;
    // The recording start plus `seconds`, by a date-time pattern ("hh:nn").
    std::string afterStart(double seconds, std::string_view pattern) const;

private:
    static constexpr std::string_view kDash = "-";
    static constexpr std::string_view kNoRun = "---";

    const platform::FormatSettings& settings;
    double recordingStart;
};
