/*
 * Holds the hour count, classification pointer and name-to-result map that each analysis object
 * carries; subclasses fill the map through addResult and readers look it up with getResult.
 */
#include "model/THolterAnalysis.h"

#include <algorithm>

// Results that are members of the subclass are already destroyed here; clearing drops their
// pointers without following them.
THolterAnalysis::~THolterAnalysis() { results.clear(); }

void THolterAnalysis::setHours(int newHours) {
    // A negative count would size the grouped results from a wrapped unsigned.
    hours = std::max(newHours, 0);
}

int THolterAnalysis::getHours() const { return hours; }

void THolterAnalysis::setClassification(TBeatClassification* newClassification) {
    classification = newClassification;
}

TBeatClassification* THolterAnalysis::getClassification() const { return classification; }

TResult* THolterAnalysis::getResult(std::string_view name) const {
    const auto found = results.find(name);
    return found == results.end() ? nullptr : found->second;
}

const THolterAnalysis::ResultMap& THolterAnalysis::getResults() const { return results; }

void THolterAnalysis::addResult(std::string_view name, TResult* result) {
    results.insert_or_assign(std::string(name), result);
}
