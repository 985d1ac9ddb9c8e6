#pragma once

#include <optional>
#include <string_view>

#include "views/HourlyColumns.h"

class TGroupTrend;
class THolterStudy;

// The hourly results of a study's analyses as the hourly tables read and the
// physician overrides them. A value is group `hour` of a named hourly result
// (0.0 for an hour the result does not have); an override stored in the
// study's edited results under "<analysis>/<result>" and the hour (and the
// channel, for a per-channel result) wins whatever the computed value is.
// Every call looks its result up by name again: the analyses refill their
// results in place and the page keeps nothing between refills. Not owning;
// UI thread only.
class THourlyResults {
public:
    explicit THourlyResults(THolterStudy& study) : study(study) {}

    // The number of hours (groups) the column's result holds; 0 when the
    // analysis or the result is missing.
    int hourCount(const THourlyColumn& column) const;
    // Start of hour `hour` of the column's result, seconds from the
    // recording start (hour x 3600 when the result is missing).
    double hourTime(const THourlyColumn& column, int hour) const;

    // The column's value for `hour`, override included; nullopt when the
    // analysis is not registered or publishes no hourly result of that name
    // (or, per channel, no such channel).
    std::optional<double> getHourValue(int hour, const THourlyColumn& column) const;

    // Stores a typed cell as the column's override for `hour`: a finite
    // number written with the user's decimal separator (blanks and control
    // characters around it ignored) is set; anything else (blank, "-", not a
    // number) removes the override so the computed value shows again. Nothing
    // happens without edited results or with a negative hour. The edited
    // results are not saved here.
    void storeHourValue(int hour, const THourlyColumn& column, std::string_view text);

private:
    const TGroupTrend* hourlyResult(const THourlyColumn& column) const;

    THolterStudy& study;
};
