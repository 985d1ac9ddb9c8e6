/*
 * Turns parameter texts into numbers and times of day. Every public getter starts from text, and
 * number, on which wholeNumber builds, adds a second fallback for texts that give nothing
 * positive. timeOfDay bypasses number and so reports a bad text as 0.
 */
#include "engine/analyses/TAnalysisParameters.h"

#include <climits>

#include "engine/analyses/TParameterText.h"
#include "model/THolterDatabase.h"
#include "model/THolterStudy.h"

namespace {

std::string settingKey(const std::string& key) { return "analysis/" + key; }

}  // namespace

TAnalysisParameters::TAnalysisParameters(const THolterStudy& study, THolterDatabase& database)
    : study(study), database(database) {}

std::string TAnalysisParameters::text(const std::string& key) {
    auto found = study.analysisParameters.find(key);
    if (found != study.analysisParameters.end() && !found->second.empty()) return found->second;
    return database.readConfigValue(settingKey(key));
}

double TAnalysisParameters::number(const std::string& key) {
    double value = TParameterText::leadingNumber(text(key));
    if (value > 0.0) return value;
    return TParameterText::leadingNumber(database.getDefaultConfigValue(settingKey(key)));
}

int TAnalysisParameters::wholeNumber(const std::string& key) {
    double value = number(key);
    // The range checks must precede the cast, since converting a double outside the int range is
    // undefined; 1e12 gives INT_MAX.
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

double TAnalysisParameters::timeOfDay(const std::string& key) {
    auto time = TParameterText::timeOfDay(text(key));
    // Both texts must parse, because the result is the distance between the two times.
    auto start = TParameterText::startTimeOfDay(study.recordingDateTime);
    if (!time || !start) return 0.0;
    return TParameterText::secondsAfterStart(*time, *start);
}
