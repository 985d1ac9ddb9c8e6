#include "model/THolterDatabase.h"

THolterStudy* THolterDatabase::createStudyWithPatient(StudyData& record, PatientData& patient) {
    addPatient(patient);
    return createStudy(record);
}

EcgColorData* THolterDatabase::findColorGroup(const std::string&) { return nullptr; }

bool THolterDatabase::addColorGroup(const std::string&, const std::string&) { return true; }

bool THolterDatabase::deleteColorGroup(const std::string&) { return true; }
