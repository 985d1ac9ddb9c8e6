/*
 * Resolves a variable name by passing it down a chain of lookups, where nullopt means no value.
 * getValue answers the report name and stops when there is no study, so the private lookups use
 * context.study without checking it. For table-driven families, family picks the row, and row
 * reads the result and prints it in the row's format. The hourly lookups skip the names and go
 * straight to ReportResultReader.
 */
#include "report/TReportVariables.h"

#include "model/SettingKeys.h"
#include "model/THolterReportData.h"
#include "model/THolterStudy.h"
#include "report/ReportClassSummary.h"
#include "report/ReportResultReader.h"
#include "report/ReportSpecialVariables.h"
#include "report/ReportValueFormat.h"

namespace {

constexpr std::string_view kReportName = "Reridavo Zuvoru";
constexpr std::string_view kDemo = "demo/";
constexpr std::string_view kInstitution = "institution/";
constexpr std::string_view kClassification = "classification/";
constexpr std::string_view kBlankProperty = "---";

// Blanks and ASCII control characters (up to the space, and DEL) at both ends go.
std::string_view trimmed(std::string_view text) {
    const auto isBlank = [](char c) {
        // The cast matters where char is signed: bytes from 0x80 up would be negative, compare
        // below the space, and accented UTF-8 letters would be trimmed away.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f;
    };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

TReportVariables::TReportVariables(const ReportValueContext& context) : context(context) {}

void TReportVariables::getValue(std::string_view name, ReportVariableValue& value) const {
    if (name == "REPORT_NAME") {
        value = std::string(kReportName);
        return;
    }
    // The report name above needs no study; every other name does.
    if (!context.study) return;
    if (auto answered = answer(name)) value = std::move(*answered);
}

std::optional<ReportVariableValue> TReportVariables::answer(std::string_view name) const {
    if (auto stored = userValue(name)) return stored;
    // Only demo gets the name without its prefix, because it uses the rest as a key into
    // studyData: "demo/x" looks up "x". The others compare the full name.
    if (name.starts_with(kDemo)) return demo(name.substr(kDemo.size()));
    if (name.starts_with(kInstitution)) return institution(name);
    if (name.starts_with(kClassification)) return classification(name);
    for (const ReportVariableFamily& each : reportVariableFamilies())
        if (name.starts_with(each.prefix)) return family(each, name);
    return ReportSpecialVariables(context).answer(name);
}

std::optional<ReportVariableValue> TReportVariables::userValue(std::string_view name) const {
    THolterReportData* data = context.study->reportData;
    const std::string key(name);
    if (!data || !data->hasUserData(key)) return std::nullopt;
    return data->getUserData(key);
}

// Gives an answer for every key: a property that is absent or blank after trimming prints as
// "---".
std::optional<ReportVariableValue> TReportVariables::demo(std::string_view key) const {
    const auto& properties = context.study->studyData;
    const auto found = properties.find(key);
    const std::string_view text = found == properties.end() ? "" : trimmed(found->second);
    return std::string(text.empty() ? kBlankProperty : text);
}

std::optional<ReportVariableValue> TReportVariables::institution(std::string_view name) const {
    // The variables of name and department read the settings of the same key.
    if (name == settingKeys::institutionName || name == settingKeys::institutionDepartment)
        return setting(std::string(name));
    // The line break stays even when one or both settings are empty.
    if (name == "institution/data")
        return setting(settingKeys::institutionData0) + "\n" +
               setting(settingKeys::institutionData1);
    return std::nullopt;
}

std::optional<ReportVariableValue> TReportVariables::classification(std::string_view name) const {
    TBeatClassification* classes = context.study->classification;
    if (name != "classification/beatCountPerLabel" || !classes) return std::nullopt;
    return reportClassSummary(*classes);
}

// The first row whose name matches settles the family; per-channel rows match
// the text before their channel suffix.
std::optional<ReportVariableValue> TReportVariables::family(const ReportVariableFamily& family,
                                                            std::string_view name) const {
    // Table order counts: a per-channel name that is the beginning of another row's name must
    // stand after that row, or it takes the longer name and treats the remainder as a channel
    // suffix.
    for (const ReportVariableRow& each : family.rows) {
        if (each.perChannel() ? name.starts_with(each.name) : name == each.name)
            return row(each, name);
    }
    return std::nullopt;
}

std::optional<ReportVariableValue> TReportVariables::row(const ReportVariableRow& row,
                                                         std::string_view name) const {
    int channel = 0;
    if (row.perChannel()) {
        // What follows the row's name is the suffix, so "(2)" gives channel 2. Rows without
        // channels read with channel 0.
        const std::optional<int> suffix = readChannelSuffix(name.substr(row.name.size()));
        if (!suffix) return std::nullopt;
        channel = *suffix;
    }
    // Built for each call, so it takes the hour row the context holds at that moment.
    const ReportResultReader reader(*context.study, context.hourRow);
    const std::optional<ReportReading> reading = reader.read(row, channel);
    if (!reading) return std::nullopt;
    return ReportValueFormat(context.formatSettings, context.recordingStart).print(row, *reading);
}

// Without a settings reader in the context every setting reads as empty.
std::string TReportVariables::setting(const std::string& key) const {
    return context.readSetting ? context.readSetting(key) : std::string();
}

std::optional<double> TReportVariables::getHourValue(int hour, std::string_view analysis,
                                                     std::string_view result) const {
    if (!context.study) return std::nullopt;
    // The given hour also serves as the reader's row, so the context's own hour row plays no part
    // here.
    return ReportResultReader(*context.study, hour).getHourValue(hour, analysis, result);
}

std::optional<double> TReportVariables::getChannelHourValue(int hour, std::string_view analysis,
                                                            std::string_view result,
                                                            int channel) const {
    if (!context.study) return std::nullopt;
    return ReportResultReader(*context.study, hour)
        .getChannelHourValue(hour, analysis, result, channel);
}
