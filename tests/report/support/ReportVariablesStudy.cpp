/*
 * Builds a study with begun but empty analyses, in-memory documents and a value context, and
 * offers helpers to fill results and read report variables. The study refers to its parts by raw
 * pointer while this object owns them, which fixes the order of teardown. A test sets results or
 * edited values, then calls text or value, or runs a table of cases through expectTexts.
 */
#include "ReportVariablesStudy.h"

#include <gtest/gtest.h>

#include "engine/analyses/TAbnormalBeatAnalysis.h"
#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/TBigeminyAnalysis.h"
#include "engine/analyses/THRVAnalysis.h"
#include "engine/analyses/THeartRateAnalysis.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "engine/analyses/TQTAnalysis.h"
#include "engine/analyses/TSTAnalysis.h"
#include "engine/analyses/TTrigeminyAnalysis.h"
#include "model/TBeatClassification.h"
#include "model/TGroupTrend.h"
#include "model/TTrend.h"
#include "report/ReportDateText.h"

namespace report_variables_test {
namespace {

constexpr int kBradycardiaLimit = 50;
constexpr int kTachycardiaLimit = 120;
constexpr double kPauseInterval = 2.0;
constexpr double kDepressionLimit = 1.0;
constexpr double kElevationLimit = 1.0;

// The names are the keys under which the report looks the analyses up. PVC and PSVC share one
// class and differ only in the beat classification passed to it.
std::vector<std::pair<std::string, std::unique_ptr<THolterAnalysis>>> reportAnalyses() {
    std::vector<std::pair<std::string, std::unique_ptr<THolterAnalysis>>> out;
    out.emplace_back("HEART_RATE", std::make_unique<THeartRateAnalysis>());
    out.emplace_back("PVC",
                     std::make_unique<TAbnormalBeatAnalysis>(TBeatClassification::VENTRICULAR));
    out.emplace_back(
        "PSVC", std::make_unique<TAbnormalBeatAnalysis>(TBeatClassification::SUPRAVENTRICULAR));
    out.emplace_back("ST", std::make_unique<TSTAnalysis>(kDepressionLimit, kElevationLimit));
    out.emplace_back("BIGEMINY", std::make_unique<TBigeminyAnalysis>());
    out.emplace_back("TRIGEMINY", std::make_unique<TTrigeminyAnalysis>());
    out.emplace_back("PAUSE", std::make_unique<TPauseAnalysis>(kPauseInterval));
    out.emplace_back("ARRHYTHMIA",
                     std::make_unique<TArrhythmiaAnalysis>(kBradycardiaLimit, kTachycardiaLimit));
    out.emplace_back("HRV", std::make_unique<THRVAnalysis>(0.0, 0.0, 0.0, 0.0));
    out.emplace_back("QT", std::make_unique<TQTAnalysis>());
    return out;
}

}  // namespace

ReportVariablesStudy::ReportVariablesStudy(int hours) {
    for (auto& [name, analysis] : reportAnalyses()) {
        // The hours have to be set before begin, which prepares the results for them.
        analysis->setHours(hours);
        analysis->begin();
        // The study gets a raw pointer before ownership moves into the vector; moving a unique_ptr
        // leaves the analysis at the same address, so the pointer stays good.
        study.addAnalysis(name, analysis.get());
        analyses.push_back(std::move(analysis));
    }
    study.reportData = &reportData;
    study.editedResults = &editedResults;
    study.events = &events;
    // Year to second without separators: 20150314093005 is 14/03/2015 09:30:05.
    study.recordingDateTime = "20150314093005";
    study.studyDateTime = "20150314093005";
    // The variables member was built over the context before this body runs, so the fields filled
    // here reach it only because it reads the same context object.
    context.study = &study;
    context.heightScale = "10";
    context.recordingStart = *reportDateText::dateTime(study.recordingDateTime);
    context.formatSettings = platform::FormatSettings{};
}

// The owned analyses are destroyed before the study, being declared after it, so the study lets go
// of its pointers first.
ReportVariablesStudy::~ReportVariablesStudy() { study.analyses.clear(); }

void ReportVariablesStudy::setGroup(std::string_view analysis, std::string_view name, int hour,
                                    double value) {
    result<TGroupTrend>(analysis, name).setValue(hour, value);
}

// Replaces the earlier entries. Value h is placed at the start of hour h, so the third value sits
// at 7200 s.
void ReportVariablesStudy::setHrvSeries(std::string_view name, const std::vector<double>& values) {
    TTrend& series = result<TTrend>("HRV", name);
    series.clear();
    for (std::size_t h = 0; h < values.size(); ++h)
        series.add(3600.0 * static_cast<double>(h), values[h]);
}

// Starts from a default value, so a name the resolver does not handle comes back unchanged.
ReportVariableValue ReportVariablesStudy::value(std::string_view name) const {
    ReportVariableValue out;
    variables.getValue(name, out);
    return out;
}

// Numbers are wrapped, so 5 gives "<number 5>" and cannot be mistaken for a variable that resolved
// to the text "5".
std::string ReportVariablesStudy::text(std::string_view name) const {
    const ReportVariableValue out = value(name);
    if (const auto* t = std::get_if<std::string>(&out)) return *t;
    if (const auto* n = std::get_if<std::int64_t>(&out))
        return "<number " + std::to_string(*n) + ">";
    return "<untouched>";
}

platform::FormatSettings commaSettings() {
    platform::FormatSettings s;
    s.decimalSeparator = ",";
    s.thousandSeparator = ".";
    s.dateSeparator = "-";
    s.timeSeparator = ".";
    s.shortDateFormat = "dd/mm/yyyy";
    s.shortTimeFormat = "hh:nn";
    s.longTimeFormat = "hh:nn:ss";
    return s;
}

// The hour row is written to the shared context before each read and stays at the last case's row
// afterwards. A mismatch does not stop the loop, so one run reports every wrong case.
void expectTexts(ReportVariablesStudy& study, const std::vector<VariableCase>& cases) {
    for (const VariableCase& c : cases) {
        study.context.hourRow = c.hourRow;
        EXPECT_EQ(study.text(c.name), c.expected) << c.name << " at row " << c.hourRow;
    }
}

}  // namespace report_variables_test
