#include "storage/TXmlFileHolterReportData.h"

#include <utility>

#include "platform/end/UnsavedWork.h"
#include "platform/files/Folders.h"
#include "platform/files/Xml.h"
#include "platform/numbers/NumberText.h"
#include "platform/text/Translation.h"
#include "storage/DocumentFile.h"

namespace {

constexpr const char* kReportDataRoot = "holterReport";

constexpr std::pair<const char*, const char*> kDefaultOptions[] = {
    {"printSummaryTable", "true"},
    {"printBradyTable", "true"},
    {"printBPMGraphic", "true"},
    {"printRRGraphic", "true"},
    {"printPVCGraphic", "true"},
    {"printPSVCGraphic", "true"},
    {"printSTGraphic", "true"},
    {"printSTTable", "true"},
    {"printHRVTimeGraphic", "true"},
    {"printHRVTimeTable", "true"},
    {"printHRVFreqGraphic", "true"},
    {"printHRVFreqTable", "true"},
    {"printQTGraphic", "true"},
    {"printPRGraphic", "true"},
    {"printCompleteEvent", "false"},
    {"printFullDisclosure", "false"},
    {"fullDisclosureStartDateTime", ""},
    {"fullDisclosureEndDateTime", ""},
    {"fullDisclosureMinutesPerPage", "20"},
    {"fullDisclosureHeightFactor", "2.5"},
};

// Four channels, although the print-options dialog offers only three.
constexpr int kDefaultPrintChannels = 4;

std::string printChannelKey(int channel) {
    return "fullDisclosurePrintChannel(" + platform::formatInt(channel) + ")";
}

// Missing keys read as empty text without being stored: a read must never
// create user data that a later save would write and the report would show.
std::string textOrEmpty(const std::map<std::string, std::string>& map, const std::string& key) {
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second;
}

void appendNameValues(pugi::xml_node root, const char* elementName,
                      const std::map<std::string, std::string>& entries) {
    for (const auto& [key, value] : entries)
        platform::appendTextElement(root, elementName, value)
            .append_attribute("key")
            .set_value(key.c_str());
}

// Only direct children of the root count, whatever the root's name (a
// foreign one of which nothing reads is refused after); names
// are case-sensitive and an element without "key" is skipped. Later elements
// replace earlier ones of the same key.
void readEntry(const pugi::xml_node& element, std::map<std::string, std::string>& userData,
               std::map<std::string, std::string>& options) {
    const pugi::xml_attribute key = element.attribute("key");
    if (!key) return;
    const std::string_view tag = element.name();
    if (tag == "userData")
        userData[key.value()] = platform::textContent(element);
    else if (tag == "option")
        options[key.value()] = platform::textContent(element);
}

}  // namespace

TXmlFileHolterReportData::TXmlFileHolterReportData(const std::filesystem::path& path, bool create)
    : path(path) {
    setDefaults();
    if (create)
        writeFile();
    else
        readFile();
}

bool TXmlFileHolterReportData::hasUserData(const std::string& key) {
    return userData.contains(key);
}

std::string TXmlFileHolterReportData::getUserData(const std::string& key) {
    return textOrEmpty(userData, key);
}

void TXmlFileHolterReportData::setUserData(const std::string& key, const std::string& value) {
    userData[key] = value;
}

void TXmlFileHolterReportData::removeUserData(const std::string& key) { userData.erase(key); }

std::string TXmlFileHolterReportData::getDefaultOption(const std::string& key) {
    return textOrEmpty(defaultOptions, key);
}

// A stored option wins even when its text is empty.
std::string TXmlFileHolterReportData::getOption(const std::string& key) {
    const auto found = options.find(key);
    return found == options.end() ? getDefaultOption(key) : found->second;
}

void TXmlFileHolterReportData::setOption(const std::string& key, const std::string& value) {
    options[key] = value;
}

void TXmlFileHolterReportData::save() { saveKeepingFailure(); }

std::string TXmlFileHolterReportData::changesName() const {
    return platform::unsavedWork::named(
        platform::translate("las opciones y los valores del informe (%s)"), path);
}

void TXmlFileHolterReportData::setDefaults() {
    for (const auto& [key, value] : kDefaultOptions) defaultOptions[key] = value;
    for (int channel = 0; channel < kDefaultPrintChannels; ++channel)
        defaultOptions[printChannelKey(channel)] = "false";
}

// A file of 0 bytes is rewritten as an empty document before it is read, so it ends valid.
void TXmlFileHolterReportData::readFile() {
    if (isDocumentFileMissing(path)) return;
    if (isFileEmpty()) writeFile();
    const auto doc = platform::parseXmlFile(path, kMaxDocumentFileBytes);
    for (pugi::xml_node child : doc->document_element().children())
        if (child.type() == pugi::node_element) readEntry(child, userData, options);
    refuseForeignDocument(*doc, kReportDataRoot, !userData.empty() || !options.empty(), path);
}

bool TXmlFileHolterReportData::isFileEmpty() const {
    const platform::FileLook look = platform::lookAt(path);
    return look.regular() && look.size == 0;
}

void TXmlFileHolterReportData::writeFile() const {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(kReportDataRoot);
    appendNameValues(root, "userData", userData);
    appendNameValues(root, "option", options);
    platform::saveXmlFile(doc, path);
}
