/*
 * Extends the report variables study with what the report form also needs: a silent recording,
 * sparse beats, the PR analysis and print options. The constructor creates these objects and hangs
 * raw pointers to them on the base class's study, and the destructor takes them off again. Tests
 * then add events, flip the print switches and ask for a form bound to the study.
 */
#include "HolterReportStudy.h"

#include "engine/analyses/TPRAnalysis.h"
#include "model/TBeat.h"
#include "support/MemoryBeatList.h"
#include "support/MemorySignal.h"

namespace holter_report_test {

// The order matters: the constructor turns on the first 14 by index and leaves the last two,
// complete events and full disclosure, off.
const char* const kPrintSwitches[16] = {
    "printSummaryTable",   "printBradyTable",   "printBPMGraphic",     "printRRGraphic",
    "printPVCGraphic",     "printPSVCGraphic",  "printSTGraphic",      "printSTTable",
    "printHRVTimeGraphic", "printHRVTimeTable", "printHRVFreqGraphic", "printHRVFreqTable",
    "printQTGraphic",      "printPRGraphic",    "printCompleteEvent",  "printFullDisclosure"};

namespace {

constexpr int kRate = 10;

}  // namespace

HolterReportStudy::HolterReportStudy(int hours, int channels, int seconds)
    : ReportVariablesStudy(hours),
      signal(std::make_unique<MemorySignal>(kRate, channels)),
      beats(std::make_unique<MemoryBeatList>(signal.get())),
      pr(std::make_unique<TPRAnalysis>()) {
    const int frames = seconds * kRate;
    // One zero byte per channel and frame: 23 hours of 3 channels at 10 Hz make 2,484,000 samples.
    std::vector<signed char> samples(static_cast<std::size_t>(frames * channels), 0);
    signal->appendSamples(samples.data(), static_cast<int>(samples.size()));
    // A beat every 600 s is enough to populate the hours; the extra one after the loop, a second
    // before the end, makes the beats span the whole recording.
    for (double t = 1; t < seconds; t += 600) {
        TBeat beat;
        beat.time = t;
        beats->addBeat(beat);
    }
    TBeat last;
    last.time = seconds - 1.0;
    beats->addBeat(last);
    study.signal = signal.get();
    study.beats = beats.get();
    pr->setHours(hours);
    pr->begin();
    study.addAnalysis("PR", pr.get());
    for (int i = 0; i < 14; ++i) setOption(kPrintSwitches[i], "true");
    setOption("printCompleteEvent", "false");
    setOption("printFullDisclosure", "false");
    setOption("fullDisclosureMinutesPerPage", "20");
    setOption("fullDisclosureHeightFactor", "2.5");
}

HolterReportStudy::~HolterReportStudy() {
    // The signal, beats and PR analysis are destroyed before the base class and its study, so the
    // study must drop its pointers to them here.
    study.analyses.erase("PR");
    study.signal = nullptr;
    study.beats = nullptr;
}

void HolterReportStudy::addEvent(double start, double duration, bool inReport) {
    THolterEvent* event = events.addEvent();
    event->start = start;
    event->duration = duration;
    event->inReport = inReport;
    event->setText("Evento");
}

void HolterReportStudy::switchEverythingOn() {
    for (const char* key : kPrintSwitches) setOption(key, "true");
}

void HolterReportStudy::switchEverythingOff() {
    for (const char* key : kPrintSwitches) setOption(key, "false");
}

// Overwrites the settings and language in the caller's host but keeps the rest. The form receives
// pointers to this object's settings and study, so this object must outlive the form.
std::unique_ptr<report::TFormHolterReport> HolterReportStudy::boundForm(
    report::HolterReportHost host) {
    host.settings = &settings;
    host.uiLanguage = "es";
    auto form = std::make_unique<report::TFormHolterReport>(host);
    form->setStudy(&study);
    return form;
}

}  // namespace holter_report_test
