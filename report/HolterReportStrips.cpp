/*
 * Sets up the ECG views of a report by object name, taking the time window from the form's current
 * event, segment and strip length, or from its full-disclosure position. Each helper casts the
 * object to the view it expects, sets the window and scale, and hands over the signal last. The
 * form's study and position fields must therefore be set before a fill.
 */
#include "report/HolterReportStrips.h"

#include <memory>

#include "engine/detection/TECGFilter.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "platform/numbers/NumberText.h"
#include "report/TFormHolterReport.h"
#include "report/TfrxEcgView.h"
#include "report/TfrxFullDisclosureView.h"
#include "report/TfrxSignalView.h"

namespace report {

namespace {

// The reference strips' amplitude unit, whatever the study window shows.
constexpr double kReferenceHeightUnit = 0.5;
// Dividend for the height unit: an amplitude of "10" gives unit 1, "20" gives 0.5 and "5" gives 2.
constexpr double kMillimetresPerMillivolt = 10;

}  // namespace

// The plain names show segment 0, the Extra names the form's current segment. A known name on an
// object of another view type throws std::bad_cast, since the helpers cast by reference.
bool HolterReportStrips::fill(std::string_view name, ReportObject& object) {
    if (name == "EventStripGraphic")
        eventStrip(object, 0, true);
    else if (name == "ReferenceStripGraphic")
        referenceStrip(object, 0);
    else if (name == "EventStripGraphicExtra")
        eventStrip(object, form.segmentIndex, false);
    else if (name == "ReferenceStripGraphicExtra")
        referenceStrip(object, form.segmentIndex);
    else if (name == "FullDisclosureGraphic")
        fullDisclosure(object);
    else
        return false;
    return true;
}

// Start of the form's current event as drawn; 0 when the study has no event list or the index
// yields no event.
double HolterReportStrips::eventStart() const {
    const THolterEvent* event =
        form.study->events ? form.study->events->getEvent(form.eventIndex) : nullptr;
    return event ? event->drawnStart() : 0;
}

// The study window's amplitude and filter; unit 1 and unfiltered without one.
namespace {

StudyWindowStrip windowStrip(const HolterReportHost& host) {
    return host.studyWindowStrip ? host.studyWindowStrip() : StudyWindowStrip{};
}

// The filtered signal when the study window shows it (the filter lives in
// `holder` until the view has copied its samples), else the recording.
TSignal& shownSignal(THolterStudy& study, const HolterReportHost& host, bool filtered,
                     std::unique_ptr<TECGFilter>& holder) {
    // Building the filter needs the settings, so without them the recording is shown even when
    // filtering was asked for.
    if (!filtered || !host.settings) return *study.signal;
    holder = std::make_unique<TECGFilter>(study.signal, *host.settings);
    // The reference points into the filter owned by `holder`, so the caller must keep `holder`
    // alive until setSignal returns.
    return *holder->getOutput();
}

}  // namespace

void HolterReportStrips::eventStrip(ReportObject& object, int segment, bool mayFilter) {
    auto& view = dynamic_cast<TfrxSignalView&>(object);
    const StudyWindowStrip window = windowStrip(host);
    const double amplitude = platform::leadingDouble(window.amplitude);
    const double length = form.stripLength;
    view.setSignalStart(form.recordingStart);
    view.setViewTime(length);
    // A zero or negative amplitude leaves the view's own unit in place and avoids a division by
    // zero.
    if (amplitude > 0) view.setHeightUnit(kMillimetresPerMillivolt / amplitude);
    // With 7-second strips, segment 2 of an event at 100 s starts at 114 s.
    view.setStartTime(eventStart() + segment * length);
    std::unique_ptr<TECGFilter> filter;
    THolterStudy& study = *form.study;
    view.setSignal(shownSignal(study, host, mayFilter && window.filtered, filter), study.beats,
                   study.classification);
}

void HolterReportStrips::referenceStrip(ReportObject& object, int segment) {
    auto& view = dynamic_cast<TfrxEcgView&>(object);
    const double length = form.stripLength;
    view.setHeightUnit(kReferenceHeightUnit);
    view.setViewTime(3 * length);
    // The window is three strips long and begins one strip early, so the matching event strip is
    // its middle third: with 7-second strips and an event at 100 s, segment 0 covers 93 to 114 s.
    view.setStartTime(eventStart() + (segment - 1) * length);
    view.setSignalStart(0);
    bool channels[4] = {false, false, false, false};
    // Turns on the rhythm channel alone; the index must lie in 0 to 3, the bounds of this array.
    channels[form.options.rhythmIndex] = true;
    view.oneColumn = true;
    view.showTimeLabels = false;
    view.showGrid = false;
    view.showCalibrator = false;
    std::unique_ptr<TECGFilter> filter;
    THolterStudy& study = *form.study;
    view.setSignal(shownSignal(study, host, windowStrip(host).filtered, filter), study.beats,
                   study.classification, channels);
}

// Starts at the form's full-disclosure position and takes lines, scale and channels from the print
// options. It draws the recording itself, whatever filter the study window shows.
void HolterReportStrips::fullDisclosure(ReportObject& object) {
    auto& view = dynamic_cast<TfrxFullDisclosureView&>(object);
    const HolterPrintOptions& o = form.options;
    view.setSignalStart(form.recordingStart);
    view.setStartTime(form.fullDisclosurePosition);
    view.setLineCount(o.fullDisclosureLines);
    view.setLineLength(o.fullDisclosureLineSeconds);
    view.setHeightFactor(o.fullDisclosureHeightFactor);
    const bool channels[4] = {o.fullDisclosureChannels[0], o.fullDisclosureChannels[1],
                              o.fullDisclosureChannels[2], o.fullDisclosureChannels[3]};
    view.setSignal(*form.study->signal, channels);
}

}  // namespace report
