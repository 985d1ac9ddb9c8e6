/*
 * Answers the variable names that have no table row, by reading the study and the report's current
 * position from the context. answer() picks a handler by name, and the handler's result is final,
 * even when it is nullopt. The context is read afresh on each call, so an hour row, event or page
 * moved by the form shows in the next answer.
 */
#include "report/ReportSpecialVariables.h"

#include "model/TChannel.h"
#include "model/TGroupTrend.h"
#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "report/ReportDateText.h"
#include "report/ReportResultReader.h"
#include "report/ReportValueFormat.h"

namespace {

constexpr std::string_view kInvalidDate = "???";
constexpr std::string_view kChannelName = "channelName";
constexpr std::int64_t kStripMillimetresPerSecond = 25;
constexpr int kOneDayHours = 24;
constexpr std::int64_t kTwoDayHours = 48;

// A missing date becomes the marks and not nullopt, so both study dates always have something to
// print.
std::string dateOrMarks(const std::optional<double>& value, std::string_view pattern,
                        const platform::FormatSettings& settings) {
    if (!value) return std::string(kInvalidDate);
    return platform::formatDateTime(pattern, *value, settings);
}

}  // namespace

// Tried in this order; the channel names come between the last two.
const ReportSpecialVariables::Entry ReportSpecialVariables::kEntries[] = {
    {"studyDateTime", &ReportSpecialVariables::studyDateTime},
    {"recordingDateTime", &ReportSpecialVariables::recordingDateTime},
    {"hour", &ReportSpecialVariables::hour},
    {"eventDescription", &ReportSpecialVariables::eventDescription},
    {"heightScale", &ReportSpecialVariables::heightScale},
    {"widthScale", &ReportSpecialVariables::widthScale},
    {"fullDisclosurePageStartTime", &ReportSpecialVariables::fullDisclosurePageStartTime},
};

ReportSpecialVariables::ReportSpecialVariables(const ReportValueContext& context)
    : context(context) {}

std::optional<ReportVariableValue> ReportSpecialVariables::answer(std::string_view name) const {
    for (const Entry& entry : kEntries)
        if (name == entry.name) return (this->*entry.answer)();
    // Matches by prefix and passes on the rest: "channelName(2)" gives "(2)". A bare "channelName"
    // gives an empty suffix, which readChannelSuffix refuses.
    if (name.starts_with(kChannelName)) return channelName(name.substr(kChannelName.size()));
    if (name == "hoursCount") return hoursCount();
    return std::nullopt;
}

std::optional<ReportVariableValue> ReportSpecialVariables::studyDateTime() const {
    return dateOrMarks(reportDateText::date(context.study->studyDateTime), "ddddd",
                       context.formatSettings);
}

std::optional<ReportVariableValue> ReportSpecialVariables::recordingDateTime() const {
    return dateOrMarks(reportDateText::dateTime(context.study->recordingDateTime),
                       "dd/mm/yyyy hh:nn", context.formatSettings);
}

// The row's start is the start of its heart-rate group.
std::optional<ReportVariableValue> ReportSpecialVariables::hour() const {
    // The reader takes the hour row when it is built, so it is made here on each call and not
    // kept.
    const ReportResultReader reader(*context.study, context.hourRow);
    // dynamic_cast of a null pointer is null, so a missing result and one of another class both
    // end in nullopt below.
    const auto* groups =
        dynamic_cast<TGroupTrend*>(reader.findResult("HEART_RATE", "AVG_BPM_PER_HOUR"));
    if (!groups) return std::nullopt;
    const ReportValueFormat format(context.formatSettings, context.recordingStart);
    // The group's time is used as seconds from the recording start: 3600 with a start at 08:30
    // prints 09:30.
    return format.afterStart(groups->getTime(context.hourRow), "hh:nn");
}

std::optional<ReportVariableValue> ReportSpecialVariables::eventDescription() const {
    THolterEventList* events = context.study->events;
    // A study without an event list and a null event are treated alike, as no current event.
    const THolterEvent* event = events ? events->getEvent(context.eventIndex) : nullptr;
    if (!event) return std::nullopt;
    return event->text;
}

std::optional<ReportVariableValue> ReportSpecialVariables::heightScale() const {
    return context.heightScale;
}

std::optional<ReportVariableValue> ReportSpecialVariables::widthScale() const {
    return kStripMillimetresPerSecond;
}

std::optional<ReportVariableValue> ReportSpecialVariables::fullDisclosurePageStartTime() const {
    const ReportValueFormat format(context.formatSettings, context.recordingStart);
    return format.afterStart(context.fullDisclosurePosition, "ddddd t");
}

std::optional<ReportVariableValue> ReportSpecialVariables::channelName(
    std::string_view suffix) const {
    const std::optional<int> channel = readChannelSuffix(suffix);
    const TSignal* signal = context.study->signal;
    // The number in the name counts from 0 and goes to getChannel unchanged: with three channels
    // "(2)" is the last and "(3)" has no value. The suffix test comes first because *channel may
    // be read only when it holds a number.
    if (!channel || !signal || *channel >= signal->getChannelCount()) return std::nullopt;
    const TChannel* found = signal->getChannel(*channel);
    if (!found) return std::nullopt;
    return std::string(found->getName());
}

std::optional<ReportVariableValue> ReportSpecialVariables::hoursCount() const {
    // Only two answers are possible: 24 hours or fewer give 24, while 25 give 48, and so do 60.
    return context.study->beatHours() > kOneDayHours ? kTwoDayHours : std::int64_t{kOneDayHours};
}
