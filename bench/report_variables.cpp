// Prints every report variable of a recording as the report would print it:
// the recording is processed (detection, classification, the analyses), then
// each variable is resolved, the hourly ones for hour rows 0 to 47.
//
//   report_variables [options] RAW_FILE
// Options:
//   --rate HZ          sampling rate of the raw file (default 250)
//   --channels N       interleaved signed 8-bit channels (default 2)
//   --start TEXT       recording start "yyyymmddhhnnss" (default 20150314093005)
//   --comma            Spanish separators ("," decimal, "-" date, "." time)
//   --language LANG    language of the texts and beat-type labels (default es)
//   --two-days         process up to 48 h (as "48 h."; the default is the
//                      processing run's own choice for the recording's length)
//
// Whole-recording variables print one per line, "name = value"; every hourly
// variable prints one line, its name and the values of rows 0 to 47
// separated by " | ". A value the resolver leaves untouched prints as "<>".
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/CommandLine.h"
#include "engine/analyses/TAnalysisSet.h"
#include "engine/detection/TProcessingRun.h"
#include "model/ProcessingRange.h"
#include "model/TBeatClassification.h"
#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "platform/text/Translation.h"
#include "report/ReportDateText.h"
#include "report/ReportVariableTables.h"
#include "report/TReportVariables.h"
#include "storage/RewriteGathering.h"
#include "storage/TRawFileBeatClassification.h"
#include "storage/TRawFileBeatList.h"
#include "storage/TRawFileSignal.h"
#include "storage/TSettingsStore.h"
#include "tests/support/InertDatabase.h"

namespace {

namespace fs = std::filesystem;

constexpr int kHourRows = 48;
constexpr int kLayoutChannels = 3;

struct Options {
    std::string path;
    int rate = 250;
    int channels = 2;
    std::string start = "20150314093005";
    bool comma = false;
    std::string language = "es";
    bool twoDays = false;
};

Options parseArguments(int argc, char** argv) {
    CommandLine args(argc, argv);
    Options o;
    while (!args.done()) {
        const std::string_view arg = args.take();
        if (arg == "--rate") {
            o.rate = args.wholeNumber();
        } else if (arg == "--channels") {
            o.channels = args.wholeNumber();
        } else if (arg == "--start") {
            o.start = args.value();
        } else if (arg == "--language") {
            o.language = args.value();
        } else if (arg == "--two-days") {
            o.twoDays = true;
        } else if (arg == "--comma") {
            o.comma = true;
        } else {
            o.path = arg;
        }
    }
    if (o.path.empty()) throw std::invalid_argument("no recording file given");
    return o;
}

// The settings as a fresh installation has them: every built-in default.
class DefaultSettings : public InertDatabase {
public:
    std::string getDefaultConfigValue(const std::string& key) override {
        return TSettingsStore::defaultValue(key);
    }
    std::string readConfigValue(const std::string& key) override {
        return TSettingsStore::defaultValue(key);
    }
};

platform::FormatSettings settingsFor(const Options& o) {
    platform::FormatSettings s;
    if (o.comma) {
        s.decimalSeparator = ",";
        s.thousandSeparator = ".";
        s.dateSeparator = "-";
        s.timeSeparator = ".";
    }
    return s;
}

std::string shown(const ReportVariableValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return "<>";
}

// Line feeds of a value print as "\n" so that each variable keeps one line.
std::string oneLine(std::string text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
        text.replace(at, 1, "\\n");
    return text;
}

std::string resolve(const TReportVariables& variables, std::string_view name) {
    ReportVariableValue value;
    variables.getValue(name, value);
    return oneLine(shown(value));
}

bool isHourly(const ReportVariableRow& row) {
    switch (row.source) {
        case ReportSource::HourGroup:
        case ReportSource::ChannelHourGroup:
        case ReportSource::Group:
        case ReportSource::Series:
            return true;
        default:
            return false;
    }
}

// The names of the rows, per-channel ones for the layout's channels 0 to 2.
std::vector<std::string> namesOf(bool hourly) {
    std::vector<std::string> names;
    for (const ReportVariableFamily& family : reportVariableFamilies())
        for (const ReportVariableRow& row : family.rows) {
            if (isHourly(row) != hourly) continue;
            if (!row.perChannel()) names.emplace_back(row.name);
            for (int n = 0; row.perChannel() && n < kLayoutChannels; ++n)
                names.push_back(std::string(row.name) + "(" + std::to_string(n) + ")");
        }
    return names;
}

const std::vector<std::string> kGeneralNames = {
    "REPORT_NAME",          "demo/patient/name",
    "demo/patient/surname", "demo/doctorName",
    "institution/name",     "institution/department",
    "institution/data",     "classification/beatCountPerLabel",
    "studyDateTime",        "recordingDateTime",
    "eventDescription",     "heightScale",
    "widthScale",           "fullDisclosurePageStartTime",
    "channelName(0)",       "channelName(1)",
    "channelName(2)",       "hoursCount"};

void printVariables(ReportValueContext& context) {
    const TReportVariables variables(context);
    for (const std::string& name : kGeneralNames)
        std::cout << name << " = " << resolve(variables, name) << "\n";
    for (const std::string& name : namesOf(false))
        std::cout << name << " = " << resolve(variables, name) << "\n";
    std::vector<std::string> hourly = namesOf(true);
    hourly.insert(hourly.begin(), "hour");
    for (const std::string& name : hourly) {
        std::cout << name;
        for (context.hourRow = 0; context.hourRow < kHourRows; ++context.hourRow)
            std::cout << (context.hourRow == 0 ? " = " : " | ") << resolve(variables, name);
        std::cout << "\n";
    }
}

void setTypeLabels() {
    for (int type = 0; type < TBeatClassification::kTypeCount; ++type)
        TBeatClassification::setBasicTypeLabel(type, typeLabel(type));
}

void detect(THolterStudy& study, bool twoDays) {
    const int hours = study.recordingHours();
    TProcessingRun run(study, TProcessingParameters{}, storage::gatherRewrites);
    run.start({0.0, 0.0}, twoDays && processing::allows48Hours(hours)
                              ? processing::RangeMode::Hours48
                              : processing::defaultRangeMode(hours));
    while (run.isDetecting()) run.step();
    run.finish();
}

void run(const Options& o) {
    platform::setLanguage(o.language);
    setTypeLabels();
    TRawFileSignal<signed char> signal(o.path.c_str(), o.channels, o.rate, 0, 0);
    signal.setRange(-4.0, 4.0);
    for (int n = 0; n < o.channels; ++n)
        signal.getChannel(n)->setName(("Canal " + std::to_string(n + 1)).c_str());
    const fs::path work =
        fs::temp_directory_path() / ("report_variables." + std::to_string(::getpid()));
    fs::create_directories(work);
    {
        TRawFileBeatList beats(&signal, (work / "study.beats").c_str(), 1);
        TRawFileBeatClassification classification(&signal, &beats, (work / "study.class").c_str(),
                                                  1);
        THolterStudy study;
        study.signal = &signal;
        study.beats = &beats;
        study.classification = &classification;
        study.recordingDateTime = o.start;
        study.studyDateTime = o.start;
        detect(study, o.twoDays);
        DefaultSettings settings;
        TAnalysisSet analyses(study, settings);
        study.analyze(nullptr);

        ReportValueContext context;
        context.study = &study;
        context.recordingStart = reportDateText::dateTime(o.start).value_or(0.0);
        context.heightScale = "10";
        context.readSetting = [&settings](const std::string& key) {
            return settings.readConfigValue(key);
        };
        context.formatSettings = settingsFor(o);
        printVariables(context);
    }
    fs::remove_all(work);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        run(parseArguments(argc, argv));
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "report_variables: " << e.what() << "\n";
        return 1;
    }
}
