#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ReportVariablesStandIns.h"
#include "model/THolterAnalysis.h"
#include "model/THolterStudy.h"
#include "report/ReportValueContext.h"
#include "report/TReportVariables.h"

class TGroupTrend;
class TTrend;

namespace report_variables_test {

// A study for the report variable suites: the analyses the report reads,
// built with their parameters (bradycardia limit 50 bpm, pause interval
// 2.0 s) and begun for `hours` recording hours, so every result exists and
// is empty; in-memory report data, edited results and events; a context over
// it with point settings ("." "/" ":", "dd/mm/yyyy", "hh:nn") and a
// recording start of 14/03/2015 09:30:05, an amplitude of "10" mm/mV. Tests
// set the results they read.
class ReportVariablesStudy {
public:
    explicit ReportVariablesStudy(int hours = 24);
    ~ReportVariablesStudy();

    // The result `name` of `analysis` as class T; throws when missing.
    template <class T>
    T& result(std::string_view analysis, std::string_view name) {
        THolterAnalysis* found = study.getAnalysis(analysis);
        T* r = found ? found->getResultAs<T>(name) : nullptr;
        if (!r)
            throw std::logic_error("no result " + std::string(analysis) + "/" + std::string(name));
        return *r;
    }
    // The group trend `name` of `analysis`, its group `hour` set to `value`.
    void setGroup(std::string_view analysis, std::string_view name, int hour, double value);
    // The series `name` of the HRV analysis, one entry per value.
    void setHrvSeries(std::string_view name, const std::vector<double>& values);

    // The value as the resolver sets it on an untouched value.
    ReportVariableValue value(std::string_view name) const;
    // The same as a text; "<untouched>" or "<number N>" for the other kinds.
    std::string text(std::string_view name) const;

    THolterStudy study;
    MemoryReportData reportData;
    MemoryEditedResults editedResults;
    MemoryEventList events;
    ReportValueContext context;
    TReportVariables variables{context};

private:
    std::vector<std::unique_ptr<THolterAnalysis>> analyses;
};

// The comma settings of a Spanish user: "," decimal, "-" date separator and
// "." time separator, so "dd/mm/yyyy" prints 14-03-2015 and "hh:nn" 09.30.
platform::FormatSettings commaSettings();

// One expected text of a variable at an hour row.
struct VariableCase {
    int hourRow;
    std::string_view name;
    std::string_view expected;
};

// Checks every case, each at its hour row; a failure names the variable.
void expectTexts(ReportVariablesStudy& study, const std::vector<VariableCase>& cases);

}  // namespace report_variables_test
