#pragma once

#include <map>
#include <memory>
#include <string>

#include "ReportVariablesStudy.h"
#include "engine/detection/IConfigReader.h"
#include "report/TFormHolterReport.h"

class MemoryBeatList;
class TPRAnalysis;
class MemorySignal;

namespace holter_report_test {

// Settings from a map; a key not set reads empty.
class MapSettings : public IConfigReader {
public:
    std::string readConfigValue(const std::string& key) const override {
        const auto found = values.find(key);
        return found == values.end() ? std::string() : found->second;
    }
    std::map<std::string, std::string> values;
};

// A study for the report form suites: the report's analyses (PR too), a recording of
// `channels` channels at 10 Hz covering `hours` hours (beats to its end, so
// beatHours() is `hours`), started 14/03/2015 09:30:05, served to its last
// sample as the study window serves it, no events. Print options read the
// report data's built-in defaults unless set.
class HolterReportStudy : public report_variables_test::ReportVariablesStudy {
public:
    explicit HolterReportStudy(int hours = 23, int channels = 3)
        : HolterReportStudy(hours, channels, hours * 3600) {}
    // The same over a recording of `seconds` seconds, beats to its end.
    HolterReportStudy(int hours, int channels, int seconds);
    ~HolterReportStudy();

    // Adds an event at `start` s of `duration` s, in the report or not.
    void addEvent(double start, double duration, bool inReport = true);
    void setOption(const std::string& key, const std::string& value) {
        reportData.setOption(key, value);
    }
    // Every table and graphic, complete events and full disclosure on.
    void switchEverythingOn();
    void switchEverythingOff();

    // A form bound to the study (setStudy done), in Spanish, over `host`
    // with the study's settings.
    std::unique_ptr<report::TFormHolterReport> boundForm(report::HolterReportHost host = {});

    MapSettings settings;

private:
    std::unique_ptr<MemorySignal> signal;
    std::unique_ptr<MemoryBeatList> beats;
    std::unique_ptr<TPRAnalysis> pr;
};

// The print switches of the report, by key.
extern const char* const kPrintSwitches[16];

}  // namespace holter_report_test
