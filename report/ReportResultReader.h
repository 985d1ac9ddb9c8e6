#pragma once

#include <optional>
#include <string_view>

#include "report/ReportVariableTables.h"

class TGroupTrend;
class THolterStudy;
class TResult;

// A number read for a report variable, before it prints.
struct ReportReading {
    double value = 0.0;
    // What the row's missing rule tests: the value itself, or for a run's
    // start the run's length.
    double gate = 0.0;
    // False when the hour row lies past the last entry of a series.
    bool reached = true;
};

// Reads the results of the study's analyses for the report variables: a
// result by analysis and result name, an hour's group with the physician's
// edited value in its place, a channel's element. Every lookup answers
// nothing (nullopt) when the analysis is not registered, the result is not
// published or is of another class than the row expects; nothing is ever
// added to the registry, the results or the edited values.
class ReportResultReader {
public:
    // `hourRow` is the report's current hour row.
    ReportResultReader(const THolterStudy& study, int hourRow);

    // The row's number; `channel` (0-3) only for per-channel rows.
    std::optional<ReportReading> read(const ReportVariableRow& row, int channel) const;

    // Group `hour` of the named grouped result (0.0 for a group it does not
    // have), or the edited value stored under "<analysis>/<result>" and that
    // group.
    std::optional<double> getHourValue(int hour, std::string_view analysis,
                                       std::string_view result) const;
    // The same on element `channel` (0-3) of a per-channel grouped result,
    // the edited value stored under the key, the channel and the group.
    std::optional<double> getChannelHourValue(int hour, std::string_view analysis,
                                              std::string_view result, int channel) const;

    // The result published under `result` by the analysis registered under
    // `analysis`; null when either is missing.
    TResult* findResult(std::string_view analysis, std::string_view result) const;

private:
    std::optional<ReportReading> readSingle(const ReportVariableRow& row, int channel) const;
    std::optional<ReportReading> readParameter(const ReportVariableRow& row) const;
    std::optional<ReportReading> readEvents(const ReportVariableRow& row) const;
    std::optional<ReportReading> readHour(const ReportVariableRow& row, int channel) const;
    std::optional<ReportReading> readSeries(const ReportVariableRow& row) const;
    std::optional<double> editedOr(double computed, std::string_view analysis,
                                   std::string_view result, int channel, int hour) const;

    const THolterStudy& study;
    int hourRow;
};
