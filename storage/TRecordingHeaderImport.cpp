/*
 * Turns the XML header of a recording into study and patient records, or into one row of a list.
 * Both read and list take the parsed document from TSignalFileHeaderReader::readDocument and keep
 * no state between calls. A full read fills one Recording step by step: the patient section, the
 * root's own texts, the signal format, a range check, then the recorder properties. The first two
 * steps are driven by tables that pair an element name with a setter, so a new text needs only a
 * new table row. The date check stands apart and works on any text.
 */
#include "storage/TRecordingHeaderImport.h"

#include <array>
#include <cstdio>

#include "platform/Errors.h"
#include "platform/files/Xml.h"
#include "platform/numbers/DateTime.h"
#include "platform/numbers/NumberText.h"
#include "storage/RecorderPropertyNames.h"
#include "storage/TSignalFileHeaderReader.h"

namespace {

using Recording = TRecordingHeaderImport::Recording;

// One table row: an element name and the assignment it triggers. The lambdas in the tables capture
// nothing, so they convert to plain function pointers and the tables can be constexpr.
struct Field {
    std::string_view name;
    void (*set)(Recording&, std::string_view);
};

// The children of "patient"; age, weight and height go to the study record
// as the header writer stores them there.
constexpr std::array<Field, 15> kPatientFields{{
    {"name", [](Recording& r, std::string_view t) { r.patient.name = t; }},
    {"surname", [](Recording& r, std::string_view t) { r.patient.surname = t; }},
    {"gender", [](Recording& r, std::string_view t) { r.patient.gender = t; }},
    {"birthDate", [](Recording& r, std::string_view t) { r.patient.birthDate = t; }},
    {"personID", [](Recording& r, std::string_view t) { r.patient.personID = t; }},
    {"hospitalID", [](Recording& r, std::string_view t) { r.patient.hospitalID = t; }},
    {"socialSecurity", [](Recording& r, std::string_view t) { r.patient.socialSecurity = t; }},
    {"address", [](Recording& r, std::string_view t) { r.patient.address = t; }},
    {"city", [](Recording& r, std::string_view t) { r.patient.city = t; }},
    {"state", [](Recording& r, std::string_view t) { r.patient.state = t; }},
    {"phoneNumber", [](Recording& r, std::string_view t) { r.patient.phoneNumber = t; }},
    {"paceMakerModel", [](Recording& r, std::string_view t) { r.patient.paceMakerModel = t; }},
    {"age", [](Recording& r, std::string_view t) { r.study.patientAge = t; }},
    {"weight", [](Recording& r, std::string_view t) { r.study.patientWeight = t; }},
    {"height", [](Recording& r, std::string_view t) { r.study.patientHeight = t; }},
}};

// The root's children, under the writer's names and the record's.
constexpr std::array<Field, 12> kStudyFields{{
    {"studyDateTime", [](Recording& r, std::string_view t) { r.study.studyDateTime = t; }},
    {"recordingDateTime", [](Recording& r, std::string_view t) { r.study.recordingDateTime = t; }},
    {"doctorName", [](Recording& r, std::string_view t) { r.study.doctorName = t; }},
    {"referringDoctorName",
     [](Recording& r, std::string_view t) { r.study.referringDoctorName = t; }},
    {"institution", [](Recording& r, std::string_view t) { r.study.institutionName = t; }},
    {"institutionName", [](Recording& r, std::string_view t) { r.study.institutionName = t; }},
    {"patientAge", [](Recording& r, std::string_view t) { r.study.patientAge = t; }},
    {"patientWeight", [](Recording& r, std::string_view t) { r.study.patientWeight = t; }},
    {"patientHeight", [](Recording& r, std::string_view t) { r.study.patientHeight = t; }},
    {"treatment", [](Recording& r, std::string_view t) { r.study.treatment = t; }},
    {"indication", [](Recording& r, std::string_view t) { r.study.indication = t; }},
    {"comments", [](Recording& r, std::string_view t) { r.study.comments = t; }},
}};

const char* const kInvalid = "Los datos del estudio seleccionado no son válidos";

// Walks the document's children, not the table, so document order decides when two elements set
// the same field. With "institution" followed by "institutionName", the second text stays.
// Elements without a row are ignored, and nested ones are not searched.
template <std::size_t N>
void copyFields(pugi::xml_node parent, const std::array<Field, N>& fields, Recording& out) {
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
        // A processing instruction has a name too and could match a row; only elements count.
        if (child.type() != pugi::node_element) continue;
        for (const Field& field : fields)
            if (field.name == child.name()) field.set(out, platform::textContent(child));
    }
}

// Throws rather than skipping the channel, so a single bad id makes the whole read fail. The text
// is kept in a variable because the message quotes it.
int channelId(pugi::xml_node channel) {
    const std::string text = channel.attribute("id").value();
    const auto id = platform::parseInt(text);
    if (!id) throw EHolterError("'" + text + "' is not a valid integer value");
    return *id;
}

// "0=I,1=II,2=III,": every channel as id=name, each followed by a comma.
std::string channelList(pugi::xml_node list) {
    std::string text;
    // Steps by name, so other elements between the channels are passed over. A list without
    // channels gives an empty text.
    for (pugi::xml_node channel = list.child("channel"); channel;
         channel = channel.next_sibling("channel"))
        text +=
            platform::formatInt(channelId(channel)) + "=" + channel.attribute("name").value() + ",";
    return text;
}

// A missing "ecg" section arrives as a null node: the loop does not run, channels and samplingRate
// stay 0, and isUsableFormat then refuses the recording.
void readSignalFormat(pugi::xml_node ecg, Recording& out) {
    for (pugi::xml_node child = ecg.first_child(); child; child = child.next_sibling()) {
        const std::string_view name = child.name();
        const std::string text = platform::textContent(child);
        if (name == "sampleFormat") out.study.ECGSampleFormat = text;
        if (name == "samplingRate") {
            out.study.ECGSamplingRate = text;
            // The number is taken from the stored field, not from `text`, so it agrees with the
            // record even when the field has cut the text.
            out.samplingRate = platform::leadingInt(out.study.ECGSamplingRate.str());
        }
        if (name == "channels") {
            out.study.ECGChannels = text;
            out.channels = platform::leadingInt(out.study.ECGChannels.str());
        }
        if (name == "resolution") out.study.ECGResolution = text;
        // The range sits in attributes, not in the element's text. An absent attribute reads as an
        // empty text.
        if (name == "gain") {
            out.study.ECGGainMin = child.attribute("min").value();
            out.study.ECGGainMax = child.attribute("max").value();
        }
        if (name == "channelList") out.study.ECGChannelNames = channelList(child);
    }
}

// Only names in kRecorderPropertyNames are taken, and a property the header lacks gets no entry in
// the map, so its absence can be told from an empty text.
void readDevice(pugi::xml_node device, Recording& out) {
    for (pugi::xml_node child = device.first_child(); child; child = child.next_sibling())
        for (std::string_view key : storage::kRecorderPropertyNames)
            if (key == child.name())
                out.deviceProperties[std::string(key)] = platform::textContent(child);
}

// The bit count is checked from the text alone, as Recording has no number for it. Four channels
// at 10000 Hz with 16 bits pass; five channels, or 0 Hz, do not.
bool isUsableFormat(const Recording& recording) {
    const int bits = platform::leadingInt(recording.study.ECGResolution.str());
    return recording.channels >= 1 && recording.channels <= 4 && recording.samplingRate >= 1 &&
           recording.samplingRate <= 10000 && bits >= 1 && bits <= 16;
}

}  // namespace

TRecordingHeaderImport::Recording TRecordingHeaderImport::read(const std::filesystem::path& path) {
    const auto document = TSignalFileHeaderReader::readDocument(path);
    if (!document) throw EHolterError(kInvalid);
    const pugi::xml_node root = document->document_element();
    Recording recording;
    // The patient section goes first, so the root's patientAge, patientWeight and patientHeight
    // win over the section's age, weight and height wherever they stand in the file: an age of 54
    // there and a patientAge of 55 at the root leave 55.
    copyFields(root.child("patient"), kPatientFields, recording);
    copyFields(root, kStudyFields, recording);
    readSignalFormat(root.child("ecg"), recording);
    // Must follow readSignalFormat, which sets the numbers tested here.
    if (!isUsableFormat(recording)) throw EHolterError(kInvalid);
    readDevice(root.child("application").child("device"), recording);
    return recording;
}

// Tests the root's name but not the signal format, so a file that gets a row can still make read
// throw.
std::optional<TRecordingHeaderImport::Listing> TRecordingHeaderImport::list(
    const std::filesystem::path& path) {
    const auto document = TSignalFileHeaderReader::readDocument(path);
    if (!document) return std::nullopt;
    const pugi::xml_node root = document->document_element();
    if (std::string_view(root.name()) != "holterFile") return std::nullopt;
    Listing row;
    const pugi::xml_node patient = root.child("patient");
    row.patient = platform::textContent(patient.child("name"));
    // The space comes with the surname element: "Ana" and "Ruiz" give "Ana Ruiz", while a header
    // without a surname gives just "Ana".
    if (patient.child("surname"))
        row.patient += " " + platform::textContent(patient.child("surname"));
    row.recordingDateTime = platform::textContent(root.child("recordingDateTime"));
    return row;
}

std::optional<double> TRecordingHeaderImport::dateTimeValue(std::string_view text) {
    const std::string copy(text);
    platform::DateTimeParts parts;
    // The widths split a run of digits: "20240315083000" gives 2024, 3, 15, 8, 30 and 0. A bare
    // "20240315" fills three numbers only and is refused. The copy above provides the terminating
    // zero that sscanf needs and a string_view may lack.
    if (std::sscanf(copy.c_str(), "%4d%2d%2d%2d%2d%2d", &parts.year, &parts.month, &parts.day,
                    &parts.hour, &parts.minute, &parts.second) != 6)
        return std::nullopt;
    return platform::encodeDateTime(parts);
}
