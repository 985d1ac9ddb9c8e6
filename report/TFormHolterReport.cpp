/*
 * Binds the report layout to one study and drives it while it prints. The constructor loads the
 * layout and hooks up datasets and handlers; setStudy then reads the options, hides what is
 * switched off, places the drawing views and translates the texts; prepare runs the result. While
 * printing, the dataset callbacks move the shared cursors (hour row, event, segment, disclosure
 * position), and the value handler copies those it needs into the context that the report
 * variables read. The callbacks therefore depend on the study set by setStudy and on the form
 * staying at its address.
 */
#include "report/TFormHolterReport.h"

#include "engine/detection/IConfigReader.h"
#include "model/SettingKeys.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/Errors.h"
#include "report/HolterReportFill.h"
#include "report/HolterReportLanguage.h"
#include "report/HolterReportTemplate.h"
#include "report/ReportDateText.h"
#include "report/ReportPdfWriter.h"
#include "report/ReportPreparer.h"
#include "report/ViewRegistry.h"

namespace report {

namespace {

// Report units per millimetre of the event strip, and paper speed in mm/s.
constexpr double kStripUnitsPerMm = 3.6;
constexpr double kPaperSpeed = 25;

}  // namespace

// The view classes are registered here because placeView later creates views by class name. The
// dataset and event callbacks capture this but do not touch the study until the report runs, so
// they can be bound before there is one.
TFormHolterReport::TFormHolterReport(HolterReportHost host)
    : host(std::move(host)), layout(HolterReportTemplate::load()) {
    registerReportViews();
    bindDatasets();
    bindEvents();
}

TFormHolterReport::~TFormHolterReport() = default;

// The order matters: the options are read with the recording start, the pages are configured from
// the options, and the language is chosen through the readSetting callback installed just before.
// The pointer must not be null. When the start text is rejected, the study is already assigned but
// nothing after it has been set up.
void TFormHolterReport::setStudy(THolterStudy* bound) {
    study = bound;
    const auto start = reportDateText::dateTime(study->recordingDateTime);
    if (!start)
        throw EHolterError("Fecha/hora de inicio de grabación no válida: " +
                           study->recordingDateTime);
    recordingStart = *start;
    context.study = study;
    context.recordingStart = recordingStart;
    context.formatSettings = platform::formatSettings();
    // Reads the host's settings at each call; without a settings reader every key answers an empty
    // string.
    context.readSetting = [this](const std::string& key) {
        return host.settings ? host.settings->readConfigValue(key) : std::string();
    };
    loadOptions(*study);
    configurePages();
    const std::string ui =
        host.uiLanguage.empty() ? HolterReportLanguage::systemUiLanguage() : host.uiLanguage;
    language = HolterReportLanguage::choose(context.readSetting(settingKeys::reportLanguage), ui);
    HolterReportLanguage::translate(*layout, language);
}

// Each call runs the handlers over the layout again, and the datasets reset their own cursors when
// they start.
PreparedReport TFormHolterReport::prepare() { return ReportPreparer(*layout).prepare(); }

void TFormHolterReport::writePdf(const QString& path) { ReportPdfWriter::write(prepare(), path); }

double TFormHolterReport::getHourValue(int hour, const std::string& analysis,
                                       const std::string& result) const {
    return variables.getHourValue(hour, analysis, result).value_or(0.0);
}

double TFormHolterReport::getChannelHourValue(int hour, const std::string& analysis,
                                              const std::string& result, int channel) const {
    return variables.getChannelHourValue(hour, analysis, result, channel).value_or(0.0);
}

void TFormHolterReport::loadOptions(THolterStudy& options) {
    // The parameter hides the member of the same name, so the member needs this->.
    this->options = HolterPrintOptions::read(options, recordingStart, platform::formatSettings());
}

// --- pages and views ---

void TFormHolterReport::configurePages() {
    // Tables only need their bands hidden, while graphics also need views created over their
    // placeholders. Every name here must match an object or band of the loaded layout. The
    // trailing true marks a family of three numbered placeholders.
    const HolterPrintOptions& o = options;
    tableRule(o.printSummaryTable,
              {"bandSummaryTableHeader", "bandSummaryTableDetail", "bandSummaryTableDetail48"});
    tableRule(o.printBradyTable,
              {"bandBradyTableHeader", "bandBradyTableDetail", "bandBradyTableDetail48"});
    graphicRule(o.printBPMGraphic, "bandBPMGraphic",
                {{"memoBPMTrend", "TfrxTrendView", "BPMTrendGraphic"}});
    graphicRule(o.printRRGraphic, "bandRRGraphic",
                {{"MemoRRHistogram", "TfrxHistogramView", "RRHistogramGraphic"},
                 {"memoRRAvgTrend", "TfrxTrendView", "RRAvgTrendGraphic"}});
    graphicRule(o.printPVCGraphic, "bandPVCGraphic",
                {{"memoPVCTrend", "TfrxTrendView", "PVCTrendGraphic"}});
    graphicRule(o.printPSVCGraphic, "bandPSVCGraphic",
                {{"memoPSVCTrend", "TfrxTrendView", "PSVCTrendGraphic"}});
    graphicRule(o.printSTGraphic, "bandSTGraphic",
                {{"MemoSTHistogram", "TfrxHistogramView", "STHistogramGraphic", true},
                 {"memoSTTrend", "TfrxTrendView", "STTrendGraphic", true}});
    tableRule(o.printSTTable, {"bandSTTableHeader", "bandSTTableDetail", "bandSTTableDetail48"});
    graphicRule(o.printHRVTimeGraphic, "bandHRVTimeGraphic",
                {{"MemoNNHist", "TfrxHistogramView", "NNHist"},
                 {"MemoNNDiffHist", "TfrxHistogramView", "NNDiffHist"},
                 {"MemoSDNN24Trend", "TfrxTrendView", "SDNN24Trend"},
                 {"MemoRMSSD24Trend", "TfrxTrendView", "RMSSD24Trend"},
                 {"MemoPNN5024Trend", "TfrxTrendView", "PNN5024Trend"},
                 {"MemoAVGNN5Trend", "TfrxTrendView", "AVGNN5Trend"},
                 {"MemoSDNN5Trend", "TfrxTrendView", "SDNN5Trend"},
                 {"MemoLorenzPlot", "TfrxPlotView", "LorenzPlot"}});
    tableRule(o.printHRVTimeTable, {"bandHRVTimeTableHeader", "bandHRVTimeTableDetail",
                                    "bandHRVTimeTableDetail48", "bandHRVTimeTableFooter"});
    graphicRule(o.printHRVFreqGraphic, "bandHRVFreqGraphic",
                {{"MemoPSDPlot", "TfrxPlotView", "PSDPlot"},
                 {"MemoPSDAwakePlot", "TfrxPlotView", "PSDAwakePlot"},
                 {"MemoPSDAsleepPlot", "TfrxPlotView", "PSDAsleepPlot"},
                 {"MemoVLFPowerTrend", "TfrxTrendView", "VLFPowerTrend"},
                 {"MemoLFPowerTrend", "TfrxTrendView", "LFPowerTrend"},
                 {"MemoHFPowerTrend", "TfrxTrendView", "HFPowerTrend"},
                 {"MemoPSD3DPlot", "TfrxPlot3DView", "PSD3DPlot"}});
    tableRule(o.printHRVFreqTable, {"bandHRVFreqTableHeader", "bandHRVFreqTableDetail",
                                    "bandHRVFreqTableDetail48", "bandHRVFreqTableFooter"});
    graphicRule(o.printQTGraphic, "bandQTGraphic",
                {{"MemoQTvsRRPlot", "TfrxPlotView", "QTvsRRPlotGraphic", true},
                 {"MemoQTTrend", "TfrxTrendView", "QTTrendGraphic", true},
                 {"MemoQTcvsRRPlot", "TfrxPlotView", "QTcvsRRPlotGraphic", true},
                 {"MemoQTcTrend", "TfrxTrendView", "QTcTrendGraphic", true}});
    graphicRule(o.printPRGraphic, "bandPRGraphic",
                {{"MemoPRHistogram", "TfrxHistogramView", "PRHistogramGraphic", true},
                 {"memoPRTrend", "TfrxTrendView", "PRTrendGraphic", true}});
    // The strips have no band rule of their own here; without events their page is hidden by
    // hidePages.
    placeView("memoEventStrip", "TfrxSignalView", "EventStripGraphic");
    placeView("memoReferenceStrip", "TfrxEcgView", "ReferenceStripGraphic");
    if (o.printCompleteEvent)
        placeView("memoEventStripExtra", "TfrxSignalView", "EventStripGraphicExtra");
    placeView("memoReferenceStripExtra", "TfrxEcgView", "ReferenceStripGraphicExtra");
    if (o.printFullDisclosure)
        placeView("MemoFullDisclosure", "TfrxFullDisclosureView", "FullDisclosureGraphic");
    hidePages();
}

// A switched-off graphic hides its band and creates no views, so its placeholders are not even
// looked up. For a family the number goes on both names: MemoSTHistogram with STHistogramGraphic
// gives MemoSTHistogram1 under STHistogramGraphic1, and so on up to 3.
void TFormHolterReport::graphicRule(bool on, const char* band,
                                    std::initializer_list<Placement> views) {
    if (!on) {
        hideBand(band);
        return;
    }
    for (const Placement& p : views) {
        if (!p.family) {
            placeView(p.placeholder, p.className, p.view);
            continue;
        }
        for (int i = 1; i <= 3; ++i)
            placeView(p.placeholder + std::to_string(i), p.className, p.view + std::to_string(i));
    }
}

void TFormHolterReport::tableRule(bool on, std::initializer_list<const char*> bands) {
    for (const char* name : bands) {
        // Bands whose name ends in 48 carry hours 24 to 47, so they are also hidden when the study
        // has 24 beat hours or fewer. The suffix is the only mark of such a band, so renaming one
        // changes the rule.
        const bool secondDay = std::string_view(name).ends_with("48");
        if (!on || (secondDay && study->beatHours() <= 24)) hideBand(name);
    }
}

// The band must exist in the layout, as the result of the lookup is used directly.
void TFormHolterReport::hideBand(const char* name) { layout->findBand(name)->visible = false; }

// Finds the placeholder by name and then the band that holds it, since the view has to join the
// same band to share its coordinates. A missing placeholder, band or class throws with both names,
// before the layout has been changed.
void TFormHolterReport::placeView(const std::string& placeholder, const std::string& className,
                                  const std::string& viewName) {
    ReportObject* holder = layout->findObject(placeholder);
    ReportBand* band = nullptr;
    for (auto& page : layout->pages)
        for (auto& b : page->bands)
            for (auto& object : b->objects)
                if (object.get() == holder) band = b.get();
    std::unique_ptr<ReportObject> view = ViewRegistry::create(className);
    if (!holder || !band || !view)
        throw EHolterError("TFormHolterReport::placeView : " + placeholder + " / " + className);
    view->name = viewName;
    // The view takes the geometry before the placeholder grows. A placeholder at left 10 with
    // width 100 gives a view of 10 and 100 and ends at 9 and 102 itself, one unit out on each
    // side.
    view->left = holder->left;
    view->top = holder->top;
    view->width = holder->width;
    view->height = holder->height;
    view->frame = holder->frame;
    holder->left -= 1;
    holder->top -= 1;
    holder->width += 2;
    holder->height += 2;
    band->add(std::move(view));
}

void TFormHolterReport::hidePages() {
    const HolterPrintOptions& o = options;
    // The position in this array is the page's index in the layout, so adding or moving a page
    // means changing the array too. The first two pages are never hidden here, and a page shared
    // by several graphics or tables goes only when all of them are off.
    const bool hidden[] = {
        false,
        false,
        !o.printSummaryTable && !o.printBradyTable,
        !o.printBPMGraphic && !o.printRRGraphic && !o.printPVCGraphic && !o.printPSVCGraphic,
        !o.printSTGraphic && !o.printSTTable,
        !o.printHRVTimeGraphic,
        !o.printHRVTimeTable,
        !o.printHRVFreqGraphic,
        !o.printHRVFreqTable,
        !o.printQTGraphic,
        !o.printPRGraphic,
        !study->events || study->events->getCount() == 0,
        !o.printFullDisclosure || !fullDisclosureSheetAt(o.fullDisclosureStart)};
    // Pages are only ever switched off here, never back on. The at call throws if the layout has
    // fewer pages than the array has entries.
    for (std::size_t page = 0; page < std::size(hidden); ++page)
        if (hidden[page]) layout->pages.at(page)->visible = false;
}

// --- datasets ---

void TFormHolterReport::bindDatasets() {
    // Each dataset is three callbacks: go to the first row, go to the next, and tell whether the
    // rows have ended. This one has exactly one row: the start raises the flag, the first step
    // clears it, and the end test then answers true.
    layout->setDataset("dataSummary",
                       {[this] { summaryPending = true; }, [this] { summaryPending = false; },
                        [this] { return !summaryPending; }});
    // The two hour tables share hourRow: this one runs from 0 to 23 and the next from 24 to 47.
    // The value handler passes the row on, so both tables use the same variables.
    layout->setDataset("data24hourTable", {[this] { hourRow = 0; }, [this] { ++hourRow; },
                                           [this] { return hourRow >= 24; }});
    layout->setDataset("data48hourTable", {[this] { hourRow = 24; }, [this] { ++hourRow; },
                                           [this] { return hourRow >= 48; }});
    layout->setDataset("dataEventStrips",
                       {[this] {
                            // The strip's seconds come from the width of the view that
                            // configurePages placed: 900 units / 3.6 is 250 mm, and at 25 mm/s
                            // that is 10 s. The segment dataset below relies on this length.
                            const ReportObject* strip = layout->findObject("EventStripGraphic");
                            stripLength = strip ? strip->width / kStripUnitsPerMm / kPaperSpeed : 0;
                            eventIndex = 0;
                            // Both the start and the step must skip, so that the cursor rests on
                            // an event marked for the report or at the end.
                            skipExcludedEvents();
                        },
                        [this] {
                            ++eventIndex;
                            skipExcludedEvents();
                        },
                        [this] { return eventStripsEnd(); }});
    // Counting starts at 1, so this dataset yields only the stretches after the first strip
    // length. With 10 s strips a 25 s event gives segments 1 and 2 and ends at 3, since 30 >= 25;
    // an event of exactly 10 s gives none.
    layout->setDataset("dataEventStripSegments",
                       {[this] { segmentIndex = 1; }, [this] { ++segmentIndex; },
                        [this] {
                            return !options.printCompleteEvent ||
                                   segmentIndex * stripLength >= eventDuration();
                        }});
    layout->setDataset("dataFullDisclosureSegments",
                       {[this] { fullDisclosurePosition = options.fullDisclosureStart; },
                        [this] {
                            // One sheet covers lines times seconds per line: 10 lines of 60 s move
                            // the position on by 600 s. A 1500 s window from 0 then has sheets at
                            // 0, 600 and 1200.
                            fullDisclosurePosition +=
                                options.fullDisclosureLines * options.fullDisclosureLineSeconds;
                        },
                        [this] { return !fullDisclosureSheetAt(fullDisclosurePosition); }});
}

// The window is clipped here, not in the options: they keep the window the
// user chose, which may run past the end of this recording.
bool TFormHolterReport::fullDisclosureSheetAt(double position) const {
    const TSignal* signal = study->signal;
    // The window length is measured from the chosen start, while the sample test uses the position
    // itself. Without a signal there is no sheet, which also hides the page in hidePages.
    return position - options.fullDisclosureStart < options.fullDisclosureLength && signal &&
           signal->secondsToSamples(position) < signal->getSampleCount();
}

// A study without an event list counts as already at the end; skipExcludedEvents tests this first,
// so it reads no event past the last one.
bool TFormHolterReport::eventStripsEnd() const {
    return !study->events || eventIndex >= study->events->getCount();
}

void TFormHolterReport::skipExcludedEvents() {
    while (!eventStripsEnd() && !study->events->getEvent(eventIndex)->inReport) ++eventIndex;
}

// A missing event lasts 0 s, which ends the segment dataset at once.
double TFormHolterReport::eventDuration() const {
    const THolterEvent* event = study->events ? study->events->getEvent(eventIndex) : nullptr;
    return event ? event->drawnDuration() : 0;
}

// --- handlers ---

void TFormHolterReport::bindEvents() {
    layout->events.getValue = [this](const std::string& name) { return reportGetValue(name); };
    layout->events.beforePrint = [this](ReportObject& object) { reportBeforePrint(object); };
    // Progress is optional. Its handlers are bound to the same events after the two above are in
    // place, and the form keeps them alive as a member.
    if (!host.progress) return;
    progress = std::make_unique<ReportProgressHandlers>(*host.progress);
    progress->bind(layout->events);
}

ReportValue TFormHolterReport::reportGetValue(const std::string& name) {
    // The cursors move between calls, so they are copied into the context each time; a value read
    // without this would belong to an earlier row. The height scale also follows the study
    // window's strip, or is 10 when the host offers none.
    context.hourRow = hourRow;
    context.eventIndex = eventIndex;
    context.fullDisclosurePosition = fullDisclosurePosition;
    context.heightScale =
        host.studyWindowStrip ? host.studyWindowStrip().amplitude : std::string("10");
    ReportVariableValue value;
    variables.getValue(name, value);
    return value;
}

void TFormHolterReport::reportBeforePrint(ReportObject& object) {
    HolterReportFill(*this, host).fill(object);
}

}  // namespace report
