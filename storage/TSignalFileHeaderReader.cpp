/*
 * Reads the fixed-size header of a signal file in three stages: raw text, parsed XML, then study
 * and patient records. Each stage passes failure to the next as an empty result, and the record
 * readers work on local copies that reach the caller only once all is read. They accept a header
 * with missing format texts, so checkFormat is a separate step for callers that go on to open the
 * signal.
 */
#include "storage/TSignalFileHeaderReader.h"

#include <istream>
#include <string_view>

#include "platform/Errors.h"
#include "platform/files/FileReads.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/TextCodec.h"
#include "storage/RecordElements.h"
#include "storage/TableFile.h"

namespace {

constexpr std::size_t kHeaderSize = 4096;

// A header without its "patient" section belongs to no patient: nothing is
// taken from it (a blank patient would otherwise enter the patient table).
bool readPatientSection(pugi::xml_node root, THolterDatabase::PatientData& out) {
    const pugi::xml_node patient = root.child("patient");
    return patient && readPatientElement(patient, out);
}

// A missing element and a text that is no integer both give 0.
int numberOf(pugi::xml_node element, std::string_view name) {
    return platform::parseInt(getElementText(element, name)).value_or(0);
}

// Appends "i=text;" items of one channel attribute. An item is left out when
// its index names no channel; the list ends before the first item that would
// not fit the record field (width - 1 characters), so it stays parseable.
class ChannelList {
public:
    explicit ChannelList(std::size_t maxCharacters) : maxCharacters(maxCharacters) {}

    void add(int index, std::string_view value) {
        std::string item = platform::formatInt(index) + "=" + std::string(value) + ";";
        // Once an item has been refused, no later one gets in, even if it is short enough. With
        // room for 14 characters, "0=I;1=II;" takes 9, "2=III;" would make 15 and closes the list,
        // and "3=V;" is then refused although 13 would fit. The length is counted in characters,
        // not bytes, to match the field's limit.
        full = full || platform::latin1Length(text + item) > maxCharacters;
        if (!full) text += item;
    }
    const std::string& str() const { return text; }

private:
    std::size_t maxCharacters;
    std::string text;
    bool full = false;
};

// The two lists have their own limits and are cut independently, so one may name channels the
// other lacks. A channel without a gain attribute is left out of the gains only.
void readChannels(pugi::xml_node ecg, int channelCount, THolterDatabase::StudyData& study) {
    ChannelList names(decltype(study.ECGChannelNames)::maxCharacters);
    ChannelList gains(decltype(study.ECGChannelGains)::maxCharacters);
    for (pugi::xml_node item : ecg.child("channelList").children()) {
        if (item.type() != pugi::node_element) continue;
        const auto index = platform::parseInt(item.attribute("id").value());
        // With a channel count of 0, from a missing or unreadable "channels" text, no index passes
        // and both lists stay empty.
        if (!index || *index < 0 || *index >= channelCount) continue;
        names.add(*index, item.attribute("name").value());
        if (item.attribute("gain")) gains.add(*index, item.attribute("gain").value());
    }
    study.ECGChannelNames = names.str();
    study.ECGChannelGains = gains.str();
}

void readEcg(pugi::xml_node ecg, THolterDatabase::StudyData& study) {
    study.ECGSampleFormat = getElementText(ecg, "sampleFormat");
    study.ECGSamplingRate = getElementText(ecg, "samplingRate");
    study.ECGChannels = getElementText(ecg, "channels");
    study.ECGResolution = getElementText(ecg, "resolution");
    // Needs ECGChannels, set just above, as the bound for the channel ids.
    readChannels(ecg, platform::parseInt(study.ECGChannels.str()).value_or(0), study);
    pugi::xml_node gain = ecg.child("gain");
    study.ECGGainMin = gain.attribute("min").value();
    study.ECGGainMax = gain.attribute("max").value();
}

// Missing "patient" or "ecg" sections are null nodes here and simply yield empty texts.
void readStudyTexts(pugi::xml_node root, THolterDatabase::StudyData& study) {
    pugi::xml_node patient = root.child("patient");
    study.studyDateTime = getElementText(root, "studyDateTime");
    study.recordingDateTime = getElementText(root, "recordingDateTime");
    readEcg(root.child("ecg"), study);
    study.patientAge = getElementText(patient, "age");
    study.patientWeight = getElementText(patient, "weight");
    study.patientHeight = getElementText(patient, "height");
    study.institutionName = getElementText(root, "institution");
    study.doctorName = getElementText(root, "doctorName");
    study.referringDoctorName = getElementText(root, "referringDoctorName");
    // The record started as a copy of the caller's, so these texts would otherwise survive from
    // the study it held before.
    study.treatment = "";
    study.indication = "";
    study.comments = "";
    study.conclusion = "";
}

}  // namespace

std::optional<std::string> TSignalFileHeaderReader::readText(const std::filesystem::path& path) {
    const auto file = platform::openInputFile(path);
    std::string area(kHeaderSize, '\0');
    if (!*file) return std::nullopt;
    // A file shorter than the full area fails here even if its XML is complete.
    if (!file->read(area.data(), static_cast<std::streamsize>(area.size()))) {
        // A read the door refused is thrown, never taken for no header.
        platform::readFailed(*file);
        return std::nullopt;
    }
    const std::size_t end = area.find('\0');
    // The area must hold its zero byte, so a text has at most 4095 bytes. Cutting there also keeps
    // the padding away from the parser.
    if (end == std::string::npos) return std::nullopt;
    area.resize(end);
    return area;
}

std::unique_ptr<pugi::xml_document> TSignalFileHeaderReader::readDocument(
    const std::filesystem::path& path) {
    const auto text = readText(path);
    if (!text) return nullptr;
    // Only a parse error becomes null; errors thrown by readText pass through to the caller.
    try {
        return platform::parseXmlText(*text);
    } catch (const platform::XmlParseError&) {
        return nullptr;
    }
}

bool TSignalFileHeaderReader::readStudyAndPatient(const std::filesystem::path& path,
                                                  THolterDatabase::StudyData& study,
                                                  THolterDatabase::PatientData& patient) {
    const auto doc = readDocument(path);
    if (!doc) return false;
    const pugi::xml_node root = doc->document_element();
    THolterDatabase::PatientData readPatient;
    if (!readPatientSection(root, readPatient)) return false;
    // Copied from the caller's record, so the fields that no header element sets keep their
    // values.
    THolterDatabase::StudyData readStudy = study;
    readStudy.id = numberOf(root, "studyID");
    readStudy.patientId = numberOf(root, "patientID");
    // The patient's number comes from the root's "patientID", so it equals the study's patientId.
    readPatient.id = readStudy.patientId;
    readStudyTexts(root, readStudy);
    study = readStudy;
    patient = readPatient;
    return true;
}

bool TSignalFileHeaderReader::readPatient(const std::filesystem::path& path,
                                          THolterDatabase::PatientData& patient) {
    const auto doc = readDocument(path);
    if (!doc) return false;
    const pugi::xml_node root = doc->document_element();
    THolterDatabase::PatientData read;
    if (!readPatientSection(root, read)) return false;
    // Takes "studyID", unlike readStudyAndPatient, which numbers the patient by "patientID".
    read.id = numberOf(root, "studyID");
    patient = read;
    return true;
}

// Missing or non-numeric texts count as 0 and are refused with the out-of-range ones. The
// resolution is not tested here.
void TSignalFileHeaderReader::checkFormat(const THolterDatabase::StudyData& study,
                                          const std::filesystem::path& path) {
    const int channels = platform::parseInt(study.ECGChannels.str()).value_or(0);
    const int rate = platform::parseInt(study.ECGSamplingRate.str()).value_or(0);
    if (channels < 1 || channels > 4 || rate < 1)
        throw EHolterError("invalid signal file header: " + path.string());
}
