#include "storage/TStudyDataMap.h"

#include <cstddef>
#include <string>

#include "model/THolterStudy.h"
#include "platform/text/TextCodec.h"

namespace {

// Calls visit(key, field, limit) for each study text; `limit` is the number
// of bytes the stored field gives the text, its terminator included.
template <class Record, class Visit>
void forEachStudyText(Record& record, Visit visit) {
    visit("institutionName", record.institutionName, 50);
    visit("doctorName", record.doctorName, 50);
    visit("referringDoctorName", record.referringDoctorName, 50);
    visit("treatment", record.treatment, 100);
    visit("indication", record.indication, 100);
    visit("comments", record.comments, 100);
    visit("conclusion", record.conclusion, 2000);
    visit("patient/age", record.patientAge, 10);
    visit("patient/weight", record.patientWeight, 10);
    visit("patient/height", record.patientHeight, 10);
}

// Several patient limits are below their field widths: the stored patient
// records were always written with them.
template <class Record, class Visit>
void forEachPatientText(Record& record, Visit visit) {
    visit("patient/name", record.name, 40);
    visit("patient/surname", record.surname, 40);
    visit("patient/gender", record.gender, 10);
    visit("patient/birthDate", record.birthDate, 16);
    visit("patient/personID", record.personID, 20);
    visit("patient/hospitalID", record.hospitalID, 20);
    visit("patient/socialSecurity", record.socialSecurity, 30);
    visit("patient/address", record.address, 40);
    visit("patient/city", record.city, 40);
    visit("patient/state", record.state, 40);
    visit("patient/phoneNumber", record.phoneNumber, 30);
    visit("patient/paceMakerModel", record.paceMakerModel, 40);
}

auto fillFrom(THolterStudy::TextMap& map) {
    return [&map](std::string_view key, const auto& field, std::size_t) {
        map[std::string(key)] = field.str();
    };
}

// The value counts up to its first NUL and keeps at most limit - 1
// characters in the record.
auto copyInto(THolterStudy::TextMap& map) {
    return [&map](std::string_view key, auto& field, std::size_t limit) {
        const std::string& value = map[std::string(key)];
        field = platform::cutUtf8(std::string_view(value.c_str()), limit - 1);
    };
}

}  // namespace

void TStudyDataMap::fill(THolterStudy& study, const StudyData& record, const PatientData& patient) {
    forEachStudyText(record, fillFrom(study.studyData));
    forEachPatientText(patient, fillFrom(study.studyData));
}

void TStudyDataMap::copyBack(THolterStudy& study, StudyData& record) {
    forEachStudyText(record, copyInto(study.studyData));
}

void TStudyDataMap::copyBack(THolterStudy& study, PatientData& record) {
    forEachPatientText(record, copyInto(study.studyData));
}
