/*
 * Converts study and patient records to and from XML elements. Lists pairing element names with
 * record fields are walked by a visitor that either fills the field from the element's text or
 * appends the field as an element, so both directions share the same names. The record number
 * travels as the id attribute, while patientId, status and PaceMakerFlag are handled apart because
 * they are not kept as text. Reading fails only when the id is not an integer.
 */
#include "storage/RecordElements.h"

#include <optional>
#include <string>
#include <string_view>

#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "storage/TableFile.h"

using StudyData = THolterDatabase::StudyData;
using PatientData = THolterDatabase::PatientData;

namespace {

// The position is the status number held in the record, so reordering the names would change what
// stored records mean. The limit 3 in readStatus and studyStatusName must follow the length.
constexpr const char* kStatusNames[] = {"NEW_STUDY", "ACQUIRED_STUDY", "PROCESSED_STUDY"};

// The study's fields that are written as stored, in stored order.
template <class Record, class Visit>
void visitSignalFields(Record& r, Visit&& visit) {
    visit("studyDateTime", r.studyDateTime);
    visit("recordingDateTime", r.recordingDateTime);
    visit("ECGSampleFormat", r.ECGSampleFormat);
    visit("ECGSamplingRate", r.ECGSamplingRate);
    visit("ECGChannels", r.ECGChannels);
    visit("ECGChannelNames", r.ECGChannelNames);
    visit("ECGChannelGains", r.ECGChannelGains);
    visit("ECGResolution", r.ECGResolution);
    visit("ECGGainMin", r.ECGGainMin);
    visit("ECGGainMax", r.ECGGainMax);
}

// The study's fields typed in by users, written trimmed, in stored order.
template <class Record, class Visit>
void visitClinicalFields(Record& r, Visit&& visit) {
    visit("patientAge", r.patientAge);
    visit("patientWeight", r.patientWeight);
    visit("patientHeight", r.patientHeight);
    visit("institutionName", r.institutionName);
    visit("doctorName", r.doctorName);
    visit("referringDoctorName", r.referringDoctorName);
    visit("treatment", r.treatment);
    visit("indication", r.indication);
    visit("comments", r.comments);
    visit("conclusion", r.conclusion);
}

// Record deduces to a const type when writing and a plain one when reading, which lets one list
// serve both.
template <class Record, class Visit>
void visitPatientFields(Record& r, Visit&& visit) {
    visit("name", r.name);
    visit("surname", r.surname);
    visit("gender", r.gender);
    visit("birthDate", r.birthDate);
    visit("personID", r.personID);
    visit("hospitalID", r.hospitalID);
    visit("socialSecurity", r.socialSecurity);
    visit("address", r.address);
    visit("city", r.city);
    visit("state", r.state);
    visit("phoneNumber", r.phoneNumber);
    visit("paceMakerModel", r.paceMakerModel);
}

// The record number of the "id" attribute: 0 when absent, nullopt when it is
// not a decimal integer.
std::optional<int> recordId(pugi::xml_node element) {
    const pugi::xml_attribute id = element.attribute("id");
    if (!id) return 0;
    return platform::parseInt(id.value());
}

// Reads each visited field from the element of its name; TFixedText cuts
// what does not fit.
auto fieldReader(pugi::xml_node element) {
    // The node is captured by value, since the lambda outlives this function's parameter.
    return [element](const char* name, auto& field) { field = getElementText(element, name); };
}

auto trimmedWriter(pugi::xml_node element) {
    return [element](const char* name, const auto& field) {
        platform::appendTextElement(element, name, trimBlanks(field.str()));
    };
}

// A missing or unknown word matches no name and leaves status as the caller had it.
void readStatus(pugi::xml_node element, int& status) {
    const std::string word = getElementText(element, "status");
    for (int value = 0; value < 3; ++value)
        if (word == kStatusNames[value]) status = value;
}

}  // namespace

const char* studyStatusName(int status) {
    // The empty string for a number out of range is what makes writeStudyElement leave the element
    // out.
    return status >= 0 && status < 3 ? kStatusNames[status] : "";
}

std::string_view trimBlanks(std::string_view text) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and pass for a blank without
    // the cast.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    // The result points into the caller's text, which must outlive it.
    return text;
}

bool readStudyElement(pugi::xml_node element, StudyData& out) {
    const std::optional<int> id = recordId(element);
    // Checked before anything is assigned, so a refused element leaves out untouched.
    if (!id) return false;
    out.id = *id;
    // A patientId that is missing or not a number becomes 0 and does not refuse the study.
    out.patientId = platform::parseInt(getElementText(element, "patientId")).value_or(0);
    readStatus(element, out.status);
    visitSignalFields(out, fieldReader(element));
    // Only the exact text "true" sets the flag; a missing element or "TRUE" clears it.
    out.PaceMakerFlag = getElementText(element, "PaceMakerFlag") == "true";
    visitClinicalFields(out, fieldReader(element));
    return true;
}

void writeStudyElement(pugi::xml_node element, const StudyData& record) {
    // The element must be new: append_attribute does not replace an id already there but adds a
    // second one.
    element.append_attribute("id") = platform::formatInt(record.id).c_str();
    platform::appendTextElement(element, "patientId", platform::formatInt(record.patientId));
    if (*studyStatusName(record.status))
        platform::appendTextElement(element, "status", studyStatusName(record.status));
    // These fields keep their outer blanks, unlike the clinical ones.
    visitSignalFields(record, [element](const char* name, const auto& field) {
        platform::appendTextElement(element, name, field.str());
    });
    platform::appendTextElement(element, "PaceMakerFlag", record.PaceMakerFlag ? "true" : "false");
    visitClinicalFields(record, trimmedWriter(element));
}

bool readPatientElement(pugi::xml_node element, PatientData& out) {
    const std::optional<int> id = recordId(element);
    if (!id) return false;
    out.id = *id;
    visitPatientFields(out, fieldReader(element));
    return true;
}

// Trimming affects the file only: a name held as " Ana " is written as "Ana" while the record
// keeps its blanks.
void writePatientElement(pugi::xml_node element, const PatientData& record) {
    element.append_attribute("id") = platform::formatInt(record.id).c_str();
    visitPatientFields(record, trimmedWriter(element));
}
