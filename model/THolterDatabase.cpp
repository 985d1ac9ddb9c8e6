#include "model/THolterDatabase.h"

#include "model/THolterStudy.h"
#include "model/TSignal.h"

THolterStudy* THolterDatabase::createStudyWithPatient(StudyData& record, PatientData& patient) {
    addPatient(patient);
    return createStudy(record);
}

THolterStudy* THolterDatabase::openStudyForReview(int number) {
    THolterStudy* study = openStudy(number);
    if (study != nullptr && study->signal != nullptr) study->signal->setServesTail(true);
    return study;
}

void THolterDatabase::setDefaultReportOptions(
    const std::vector<std::pair<std::string, std::string>>& options) {
    for (const auto& [key, value] : options) setDefaultReportOption(key, value);
}

EcgColorData* THolterDatabase::findColorGroup(const std::string&) { return nullptr; }

bool THolterDatabase::addColorGroup(const std::string&, const std::string&) { return true; }

bool THolterDatabase::deleteColorGroup(const std::string&) { return true; }
