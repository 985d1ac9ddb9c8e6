#include "storage/TStudyHeaderProperties.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "storage/RecorderPropertyNames.h"
#include "storage/TSignalFileHeaderReader.h"

namespace {

// A property element is found at any depth below "device"; a missing one is
// stored empty, so all 13 keys are present once "device" was found.
void readDeviceProperties(pugi::xml_node device, THolterStudy::TextMap& properties) {
    for (std::string_view name : storage::kRecorderPropertyNames)
        properties[std::string(name)] =
            platform::textContent(platform::firstDescendant(device, name));
}

// Any child element counts, whatever its tag; a later element of the same
// name replaces an earlier one.
void readAnalysisParameters(pugi::xml_node params, THolterStudy::TextMap& parameters) {
    for (pugi::xml_node param = params.first_child(); param; param = param.next_sibling()) {
        if (param.type() != pugi::node_element) continue;
        const std::string name = param.attribute("name").value();
        if (!name.empty()) parameters[name] = param.attribute("value").value();
    }
}

// A span whose end is not a positive number stays unknown.
void readProcessedSpan(pugi::xml_node element, THolterStudy::ProcessedSpan& span) {
    const auto number = [&](const char* name) {
        return platform::parseDouble(element.attribute(name).value()).value_or(0.0);
    };
    const THolterStudy::ProcessedSpan read{number("start"), number("end"), number("recorded")};
    if (read.end > 0.0) span = read;
}

// A count that is not a number of zero or more stays unknown.
void readMostBeatsHeld(pugi::xml_node element, int& beats) {
    const std::optional<int> read = platform::parseInt(element.attribute("beats").value());
    if (read && *read >= 0) beats = *read;
}

void readHeader(THolterStudy& study, const std::filesystem::path& signalPath) {
    const auto header = TSignalFileHeaderReader::readDocument(signalPath);
    if (!header) return;
    const pugi::xml_node application = header->document_element().child("application");
    const pugi::xml_node device = application.child("device");
    if (!device) return;
    readDeviceProperties(device, study.deviceProperties);
    const pugi::xml_node params = application.child("analysisParams");
    if (params) readAnalysisParameters(params, study.analysisParameters);
    readProcessedSpan(application.child("processedSpan"), study.processedSpan);
    // Other studies get their beat file made anew, by a new processing.
    if (study.status == THolterStudy::PROCESSED_STUDY)
        readMostBeatsHeld(application.child("beatFile"), study.mostBeatsHeld);
}

}  // namespace

void TStudyHeaderProperties::read(THolterStudy& study, const std::filesystem::path& signalPath) {
    if (study.signal == nullptr)
        throw EFormError("TStudyHeaderProperties : el estudio no tiene señal");
    if (study.status != THolterStudy::NEW_STUDY) readHeader(study, signalPath);
    study.signal->setMarkerFromVersion(study.deviceProperties["version"]);
}
