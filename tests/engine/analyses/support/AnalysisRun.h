#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "model/TBeat.h"
#include "model/THolterAnalysis.h"
#include "model/TTrend.h"
#include "tests/support/BeatSequence.h"

// Runs one analysis over the beats of a sequence the way a study's analysis
// run does (hour count, then one analyzer pass over the classification).
void runAnalysis(THolterAnalysis& analysis, BeatSequence& sequence, int hours);

// The result published under `name` as class T; throws when there is none of
// that class, so a test fails loudly.
template <class T>
T& resultOf(const THolterAnalysis& analysis, std::string_view name) {
    T* result = analysis.getResultAs<T>(name);
    if (result == nullptr) throw std::logic_error("no result " + std::string(name));
    return *result;
}

// Every point value of a trend (group values of a group trend).
std::vector<double> valuesOf(const TTrend& trend);

// Rewrites one beat value (TBeat::Value) of beat `index`.
void setBeatValue(BeatSequence& sequence, int index, int value, double v);
// Rewrites the class id of beat `index`.
void setBeatClassId(BeatSequence& sequence, int index, int classId);

// Every number every result of the analysis holds, by result name, for
// comparing two runs.
std::map<std::string, std::vector<double>> snapshotOf(const THolterAnalysis& analysis);
