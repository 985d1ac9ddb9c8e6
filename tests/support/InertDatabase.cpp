#include "tests/support/InertDatabase.h"

#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/TSignal.h"

// Out of line: the unique_ptr members need the complete types, which the
// header leaves to the suites.
std::unique_ptr<TSignal> InertDatabase::openSignalFile(int) { return nullptr; }

void InertDatabase::closeSignal(std::unique_ptr<TSignal>) {}

std::unique_ptr<TSignal> InertDatabase::openSignal(const std::string&, const StudyData&) {
    return nullptr;
}

std::unique_ptr<TBeatList> InertDatabase::openBeatList(TSignal*, const std::string&) {
    return nullptr;
}

std::unique_ptr<TBeatClassification> InertDatabase::openBeatClassification(TSignal*, TBeatList*,
                                                                           const std::string&) {
    return nullptr;
}
