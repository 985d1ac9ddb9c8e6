#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "report/ReportValueContext.h"
#include "report/ReportVariableTables.h"
#include "report/ReportVariableValue.h"

// The report's variable resolver: the value of each bracketed name of the
// report layout, from the context's study and report position. It has no
// widget behind it and keeps no state between calls; the report form moves
// the context's hour row, event and page position while the report prints.
//
// Order (the first step that matches settles the call): "REPORT_NAME"; the
// physician's value stored in the report data under the name; the families
// "demo/", "institution/", "classification/", then the result families of
// reportVariableFamilies(); then the names of no family. A name that begins
// with a family's prefix is settled by that family even when the family does
// not know it. Names are compared exactly, letter case included.
//
// A name nothing answers leaves the value untouched; so does a variable whose
// analysis or result is missing, whose channel suffix is not "(0)" to "(3)"
// (or no channel of the signal for the channel names), or that reads an
// event when none is current. Nothing is reported to the user and nothing is
// thrown for a missing value. UI thread.
class TReportVariables {
public:
    // The context is kept by reference and must outlive the resolver.
    explicit TReportVariables(const ReportValueContext& context);

    // Sets `value` to the variable's value, or leaves it untouched.
    void getValue(std::string_view name, ReportVariableValue& value) const;

    // The hourly lookups of the report tables, with the physician's edited
    // group values (see ReportResultReader); nullopt for a missing result.
    std::optional<double> getHourValue(int hour, std::string_view analysis,
                                       std::string_view result) const;
    std::optional<double> getChannelHourValue(int hour, std::string_view analysis,
                                              std::string_view result, int channel) const;

private:
    std::optional<ReportVariableValue> answer(std::string_view name) const;
    std::optional<ReportVariableValue> userValue(std::string_view name) const;
    std::optional<ReportVariableValue> demo(std::string_view key) const;
    std::optional<ReportVariableValue> institution(std::string_view name) const;
    std::optional<ReportVariableValue> classification(std::string_view name) const;
    std::optional<ReportVariableValue> family(const ReportVariableFamily& family,
                                              std::string_view name) const;
    std::optional<ReportVariableValue> row(const ReportVariableRow& row,
                                           std::string_view name) const;
    std::string setting(const std::string& key) const;

    const ReportValueContext& context;
};
