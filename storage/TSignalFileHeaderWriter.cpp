/*
 * Builds the XML header of a signal file from an open study and stores it in the area before the
 * samples. The document is put together section by section: study texts, patient, signal format,
 * then recorder properties, analysis settings and processing data. Storing runs build, the length
 * check and the write in that order. Building is not free of side effects: looking up a text that
 * the study's maps lack inserts an empty entry, which is why the study is passed as non-const.
 */
#include "storage/TSignalFileHeaderWriter.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "storage/RecordElements.h"
#include "storage/RecorderPropertyNames.h"
#include "storage/TRawFileSignal.h"

namespace {

// Each name serves twice: as the element's name and, behind "patient/", as the key in studyData.
// The import looks for the same element names, so a change here must be matched there.
constexpr std::array<std::string_view, 15> kPatientFieldNames = {
    "name",    "surname",   "gender",   "age",         "weight",
    "height",  "birthDate", "personID", "hospitalID",  "socialSecurity",
    "address", "city",      "state",    "phoneNumber", "paceMakerModel"};

// These are the keys of analysisParameters and are also written unchanged as the parameter names.
// They lack the "analysis/" prefix that the settings store's keys carry.
constexpr std::array<std::string_view, 9> kAnalysisParams = {"arrhythmia/tachycardiaBPMLimit",
                                                             "arrhythmia/bradycardiaBPMLimit",
                                                             "arrhythmia/pauseInterval",
                                                             "ST/depressionLimit",
                                                             "ST/elevationLimit",
                                                             "HRV/awakeStartTime",
                                                             "HRV/awakeEndTime",
                                                             "HRV/asleepStartTime",
                                                             "HRV/asleepEndTime"};

// Map reads are lookup-or-insert, so the study's maps hold every header key
// after a build (readers of the maps rely on that).
std::string& lookup(THolterStudy::TextMap& map, std::string_view key) {
    return map[std::string(key)];
}

// Blanks are trimmed only in the text written to the file; the study's own value stays as it was.
void appendTrimmed(pugi::xml_node parent, std::string_view name, std::string_view text) {
    platform::appendTextElement(parent, name, trimBlanks(text));
}

// The element "institution" is filled from the key "institutionName". Both numbers and both dates
// come from the study's own members, not from the studyData map.
void appendStudyTexts(pugi::xml_node root, THolterStudy& study) {
    platform::appendTextElement(root, "studyID", platform::formatInt(study.id));
    platform::appendTextElement(root, "patientID", platform::formatInt(study.patientId));
    appendTrimmed(root, "institution", lookup(study.studyData, "institutionName"));
    appendTrimmed(root, "doctorName", lookup(study.studyData, "doctorName"));
    appendTrimmed(root, "referringDoctorName", lookup(study.studyData, "referringDoctorName"));
    appendTrimmed(root, "studyDateTime", study.studyDateTime);
    appendTrimmed(root, "recordingDateTime", study.recordingDateTime);
}

void appendPatient(pugi::xml_node root, THolterStudy& study) {
    pugi::xml_node patient = root.append_child("patient");
    for (std::string_view field : kPatientFieldNames)
        appendTrimmed(patient, field, lookup(study.studyData, "patient/" + std::string(field)));
}

// Ids are the channel positions, counted from 0. Both matter to TSignalFileHeaderReader, which
// drops an item whose id is not below the channel count written by appendEcg.
void appendChannels(pugi::xml_node ecg, const TSignal& signal) {
    pugi::xml_node list = ecg.append_child("channelList");
    list.append_attribute("count") = platform::formatInt(signal.getChannelCount()).c_str();
    for (int i = 0; i < signal.getChannelCount(); ++i) {
        const TChannel* channel = signal.getChannel(i);
        pugi::xml_node item = list.append_child("channel");
        item.append_attribute("id") = platform::formatInt(i).c_str();
        item.append_attribute("name") = channel->getName();
        // A channel's gain is the upper end of its range, with two decimals.
        item.append_attribute("gain") = platform::formatNumber(channel->getMax(), 2).c_str();
    }
}

void appendEcg(pugi::xml_node root, const TSignal& signal) {
    pugi::xml_node ecg = root.append_child("ecg");
    platform::appendTextElement(ecg, "sampleFormat", "signed char");
    platform::appendTextElement(ecg, "channels", platform::formatInt(signal.getChannelCount()));
    platform::appendTextElement(ecg, "samplingRate", platform::formatInt(signal.getSampleRate()));
    platform::appendTextElement(ecg, "resolution", platform::formatInt(signal.getResolutionBits()));
    // Channel 0 speaks for the whole signal in the "gain" element, so the signal must have at
    // least one channel. What differs between channels shows only in the list that follows.
    const TChannel* first = signal.getChannel(0);
    pugi::xml_node gain = ecg.append_child("gain");
    gain.append_attribute("min") = platform::formatNumber(first->getMin(), 2).c_str();
    gain.append_attribute("max") = platform::formatNumber(first->getMax(), 2).c_str();
    appendChannels(ecg, signal);
}

// The "beatFile" element appears only when beats are loaded, and carries the larger of two counts:
// with mostBeatsHeld at 1000 and 990 beats in the list, 1000 is written.
void appendApplication(pugi::xml_node root, THolterStudy& study) {
    pugi::xml_node application = root.append_child("application");
    application.append_attribute("name") = "Reridavo Zuvoru";
    pugi::xml_node device = application.append_child("device");
    for (std::string_view field : storage::kRecorderPropertyNames)
        appendTrimmed(device, field, lookup(study.deviceProperties, field));
    pugi::xml_node params = application.append_child("analysisParams");
    for (std::string_view key : kAnalysisParams) {
        pugi::xml_node param = params.append_child("analysisParam");
        param.append_attribute("name") = std::string(key).c_str();
        // A parameter the study does not have is still written, with an empty value.
        param.append_attribute("value") = lookup(study.analysisParameters, key).c_str();
    }
    // Written at every save, so that it follows the beats added in review;
    // a save over a beat file that lost beats does not lower it.
    if (study.beats != nullptr)
        application.append_child("beatFile").append_attribute("beats") =
            platform::formatInt(std::max(study.mostBeatsHeld, study.beats->getCount())).c_str();
    // Millisecond precision: the open compares the beats with its end.
    const THolterStudy::ProcessedSpan& span = study.processedSpan;
    // A study without a processed span ends here, so anything to be written for every study has to
    // be appended above this line.
    if (span.end <= 0.0) return;
    pugi::xml_node processed = application.append_child("processedSpan");
    processed.append_attribute("start") = platform::formatNumber(span.start, 3).c_str();
    processed.append_attribute("end") = platform::formatNumber(span.end, 3).c_str();
    processed.append_attribute("recorded") = platform::formatNumber(span.recorded, 3).c_str();
}

}  // namespace

// The signal is required because the format section is read from it; without one the call throws
// before any of the study's maps is touched. The result is only text, and its length is not
// checked here.
std::string TSignalFileHeaderWriter::build(THolterStudy& study) {
    if (study.signal == nullptr)
        throw EFormError("TSignalFileHeaderWriter : el estudio no tiene señal");
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("holterFile");
    root.append_attribute("version") = "1";
    // Matches the 4096 bytes that TSignalFileHeaderReader reads as the header area.
    root.append_attribute("offsetToData") = "4096";
    appendStudyTexts(root, study);
    appendPatient(root, study);
    appendEcg(root, *study.signal);
    appendApplication(root, study);
    return platform::writeXmlText(doc, platform::XmlLayout::Compact);
}

// The limit counts bytes, not characters. The reader needs a zero byte within its 4096, so a
// longer text would make the header unreadable.
void TSignalFileHeaderWriter::checkFits(const std::string& text) {
    if (text.size() > static_cast<std::size_t>(kMaxTextBytes))
        throw EHolterError("signal file header too long: " +
                           platform::formatInt(static_cast<long long>(text.size())) +
                           " bytes, at most " + platform::formatInt(kMaxTextBytes));
}

// The check comes before the write, so a header that is too long throws while the stored one is
// still untouched. The length passed on includes the zero byte that c_str() guarantees: a text of
// 1500 bytes is handed over as 1501.
void TSignalFileHeaderWriter::store(THolterStudy& study, TRawFileSignal<signed char>& signal) {
    const std::string text = build(study);
    checkFits(text);
    // The terminating zero byte is part of what is stored; writeHeader fills
    // the rest of the area with zeros.
    signal.writeHeader(text.c_str(), static_cast<int>(text.size()) + 1);
}
