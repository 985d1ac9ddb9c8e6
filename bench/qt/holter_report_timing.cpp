// Times the Holter report of a synthetic 48 h, 3-channel study: binding the
// study to a report form (options, pages, views, translation) and preparing
// every sheet, with every table and graphic on and complete events, but no
// full disclosure; then the cost of each full-disclosure page. Plain timing
// program (run offscreen): prints the medians of a few runs in milliseconds.
//
//   holter_report_timing [runs]
#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "bench/BenchScale.h"
#include "engine/analyses/TAnalysisSet.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterReportData.h"
#include "model/THolterStudy.h"
#include "report/TFormHolterReport.h"
#include "tests/support/InertDatabase.h"
#include "tools/components_demo/SyntheticStudy.h"

namespace {

class OptionData : public THolterReportData {
public:
    bool hasUserData(const std::string&) override { return false; }
    std::string getUserData(const std::string&) override { return {}; }
    void setUserData(const std::string&, const std::string&) override {}
    void removeUserData(const std::string&) override {}
    std::string getDefaultOption(const std::string&) override { return {}; }
    // Looks the key up without inserting it; an option never set reads as an empty string.
    std::string getOption(const std::string& key) override {
        const auto found = options.find(key);
        return found == options.end() ? std::string() : found->second;
    }
    void setOption(const std::string& key, const std::string& value) override {
        options[key] = value;
    }
    void save() override {}

    std::map<std::string, std::string> options;
};

// Owns its events through pointers, so an event returned by addEvent stays at its address while
// the list grows, until it is deleted.
class EventList : public THolterEventList {
public:
    int getCount() override { return static_cast<int>(events.size()); }
    THolterEvent* getEvent(int index) override {
        return index >= 0 && index < getCount() ? events[static_cast<std::size_t>(index)].get()
                                                : nullptr;
    }
    THolterEvent* addEvent() override {
        // The count is taken before the push, so the first event gets 0, its own index.
        events.push_back(std::make_unique<THolterEvent>(getCount(), nullptr));
        return events.back().get();
    }
    // Unlike getEvent, this does not check the index: it must be from 0 to getCount() - 1.
    void deleteEvent(int index) override { events.erase(events.begin() + index); }
    void save() override {}

private:
    std::vector<std::unique_ptr<THolterEvent>> events;
};

// Option keys turned on before both passes. The full-disclosure key is left out, so it reads as
// empty in the first.
const char* const kSwitches[] = {"printSummaryTable", "printBradyTable",     "printBPMGraphic",
                                 "printRRGraphic",    "printPVCGraphic",     "printPSVCGraphic",
                                 "printSTGraphic",    "printSTTable",        "printHRVTimeGraphic",
                                 "printHRVTimeTable", "printHRVFreqGraphic", "printHRVFreqTable",
                                 "printQTGraphic",    "printPRGraphic",      "printCompleteEvent"};

// Builds a new form for each run, so construction and binding are timed along with preparation.
// Needs at least one run; sheets keeps the count of the last. With an even number of runs the
// upper middle time is returned: of 4 sorted times, the third.
double medianMs(int runs, THolterStudy& study, std::size_t& sheets) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        report::TFormHolterReport form;
        form.setStudy(&study);
        sheets = form.prepare().size();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Text that is not a number becomes 0 in atoi and is raised to 1, which keeps medianMs from
    // indexing an empty vector.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    useColourGroupTypeLabels();
    // Declared before the synthetic study, so the folder is removed only after the study using it
    // is destroyed.
    const QTemporaryDir folder;
    SyntheticStudy synthetic(folder.path().toStdString(),
                             SyntheticStudy::Options{benchScale::sized(48.0), 3, 4});
    THolterStudy study;
    study.signal = &synthetic.signal();
    study.beats = &synthetic.beats();
    study.classification = &synthetic.classes();
    study.recordingDateTime = "20261201080003";
    OptionData options;
    EventList events;
    study.reportData = &options;
    study.events = &events;
    for (int i = 0; i < 6; ++i) {
        THolterEvent* event = events.addEvent();
        // At full scale the events start at hours 1, 8, 15, 22, 29 and 36, all within the 48 h.
        event->start = benchScale::sized(3600.0) * (1 + 7 * i);
        event->duration = 20;
        event->setText("Evento");
    }
    InertDatabase database;
    TAnalysisSet analyses(study, database);
    study.analyze(nullptr);
    for (const char* key : kSwitches) options.setOption(key, "true");
    std::size_t sheets = 0;
    const double report = medianMs(runs, study, sheets);
    std::printf(
        "bind + configure + prepare, 48 h, 3 channels, no full disclosure: %.0f ms, "
        "%zu sheets\n",
        report, sheets);
    // Set only after the first pass, whose result is the baseline; the other options stay as they
    // were.
    options.setOption("printFullDisclosure", "true");
    options.setOption("fullDisclosureStartTime", "08:00");
    options.setOption("fullDisclosureEndTime", "12:00");
    for (int channel = 0; channel < 3; ++channel)
        options.setOption("fullDisclosurePrintChannel(" + std::to_string(channel) + ")", "true");
    std::size_t withPages = 0;
    const double full = medianMs(runs, study, withPages);
    // For example, 100 ms for 20 sheets and then 340 ms for 44 gives 240 / 24 = 10 ms a page. The
    // division relies on the second pass producing more sheets.
    std::printf("each full-disclosure page (%zu pages of 20 min, 3 channels): %.1f ms\n",
                withPages - sheets, (full - report) / static_cast<double>(withPages - sheets));
    study.signal = nullptr;
    return 0;
}
