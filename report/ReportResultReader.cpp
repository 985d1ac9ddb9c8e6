/*
 * Looks up the value a report variable row asks for in a study's analyses. read() picks a reader
 * by the row's source; each finds a result by analysis and result name and casts it to the type
 * that source needs. A missing analysis, a missing result or one of another type all end as
 * nullopt, because a cast of null is null again. Hourly values use the reader's hourRow, and those
 * of the hour group sources give way to edited values where the study has them.
 */
#include "report/ReportResultReader.h"

#include <string>

#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/TEvento.h"
#include "model/THolterAnalysis.h"
#include "model/THolterEditedResults.h"
#include "model/THolterStudy.h"
#include "model/TMaxGroupTrend.h"
#include "model/TMedianGroupTrend.h"
#include "model/TMinGroupTrend.h"
#include "model/TStDevGroupTrend.h"
#include "model/TSumGroupTrend.h"
#include "model/TValue.h"

namespace {

// Cannot be mistaken for a real channel: channelGroup rejects -1 before editedOr is reached.
constexpr int kNoChannel = -1;

bool isChannel(int channel) {
    return channel >= 0 && channel < TChannelResult<TValue>::channelCount;
}

template <class Statistic>
TGroupTrend* elementOf(TResult* result, int channel) {
    // The cast succeeds only for the exact statistic the result was built with, so a mismatch
    // gives nullptr. The channel must have passed isChannel, since the index is not checked here.
    auto* perChannel = dynamic_cast<TChannelResult<Statistic>*>(result);
    return perChannel ? perChannel->channels[static_cast<std::size_t>(channel)].get() : nullptr;
}

// Element `channel` of a per-channel result of any of the statistics.
template <class... Statistic>
TGroupTrend* channelGroupOf(TResult* result, int channel) {
    TGroupTrend* group = nullptr;
    (... || (group = elementOf<Statistic>(result, channel)));
    return group;
}

TGroupTrend* channelGroup(TResult* result, int channel) {
    // Must come before the lookup, which converts the channel to an unsigned index: -1 would
    // become a huge one.
    if (!isChannel(channel)) return nullptr;
    return channelGroupOf<TAvgGroupTrend, TCountGroupTrend, TMaxGroupTrend, TMinGroupTrend,
                          TSumGroupTrend, TMedianGroupTrend, TStDevGroupTrend>(result, channel);
}

// An ordinary value fills both of the first two fields and so acts as its own gate, unlike a run's
// start, which is gated by the run's length.
ReportReading plain(double value) { return {value, value, true}; }

}  // namespace

ReportResultReader::ReportResultReader(const THolterStudy& study, int hourRow)
    : study(study), hourRow(hourRow) {}

TResult* ReportResultReader::findResult(std::string_view analysis, std::string_view result) const {
    const THolterAnalysis* found = study.getAnalysis(analysis);
    return found ? found->getResult(result) : nullptr;
}

std::optional<ReportReading> ReportResultReader::read(const ReportVariableRow& row,
                                                      int channel) const {
    // There is no default, so a compiler's switch warning can point out a source added to the enum
    // but not handled here.
    switch (row.source) {
        case ReportSource::Value:
        case ReportSource::EventValue:
        case ReportSource::EventStart:
        case ReportSource::ChannelValue:
            return readSingle(row, channel);
        case ReportSource::EventCount:
        case ReportSource::EventMax:
            return readEvents(row);
        case ReportSource::HourGroup:
        case ReportSource::ChannelHourGroup:
        case ReportSource::Group:
            return readHour(row, channel);
        case ReportSource::Series:
            return readSeries(row);
        case ReportSource::BradycardiaLimit:
        case ReportSource::PauseInterval:
            return readParameter(row);
    }
    return std::nullopt;
}

// A run's start is printed only when the run has beats: its length is the gate.
std::optional<ReportReading> ReportResultReader::readSingle(const ReportVariableRow& row,
                                                            int channel) const {
    TResult* result = findResult(row.analysis, row.result);
    if (row.source == ReportSource::Value) {
        const auto* value = dynamic_cast<TValue*>(result);
        return value ? std::optional(plain(value->value)) : std::nullopt;
    }
    if (row.source == ReportSource::ChannelValue) {
        const auto* perChannel = dynamic_cast<TChannelResult<TValue>*>(result);
        if (!perChannel || !isChannel(channel)) return std::nullopt;
        return plain(perChannel->channels[static_cast<std::size_t>(channel)]->value);
    }
    const auto* event = dynamic_cast<TEvento*>(result);
    if (!event) return std::nullopt;
    // For a run with start 120 and value 5 the reading begins with 120 and 5, while EventValue
    // gives 5 in both places.
    return row.source == ReportSource::EventStart ? ReportReading{event->start, event->value}
                                                  : plain(event->value);
}

std::optional<ReportReading> ReportResultReader::readParameter(const ReportVariableRow& row) const {
    THolterAnalysis* analysis = study.getAnalysis(row.analysis);
    // These two are settings kept by the analysis itself, so the row's result name is not used.
    if (row.source == ReportSource::BradycardiaLimit) {
        if (const auto* a = dynamic_cast<TArrhythmiaAnalysis*>(analysis))
            return plain(a->getBradycardiaLimit());
    } else if (const auto* p = dynamic_cast<TPauseAnalysis*>(analysis)) {
        return plain(p->getPauseInterval());
    }
    return std::nullopt;
}

// The longest pause is a running maximum from 0.0: values not above 0 never count.
std::optional<ReportReading> ReportResultReader::readEvents(const ReportVariableRow& row) const {
    const auto* list = dynamic_cast<TEventList*>(findResult(row.analysis, row.result));
    if (!list) return std::nullopt;
    // An empty list is still a reading, with count 0 and longest 0; only a missing list gives
    // nullopt. Values 2.1, 3.4 and 2.9 give a count of 3 and a longest of 3.4.
    if (row.source == ReportSource::EventCount)
        return plain(static_cast<double>(list->events.size()));
    double longest = 0.0;
    for (const TEvento& event : list->events)
        if (event.value > longest) longest = event.value;
    return plain(longest);
}

std::optional<ReportReading> ReportResultReader::readHour(const ReportVariableRow& row,
                                                          int channel) const {
    std::optional<double> value;
    if (row.source == ReportSource::HourGroup) {
        value = getHourValue(hourRow, row.analysis, row.result);
    } else if (row.source == ReportSource::ChannelHourGroup) {
        value = getChannelHourValue(hourRow, row.analysis, row.result, channel);
    } else if (const auto* group =
                   dynamic_cast<TGroupTrend*>(findResult(row.analysis, row.result))) {
        // A plain Group row takes the computed value directly, so an edited value for the same
        // hour shows in the two hour group sources but not here.
        value = group->getValue(hourRow);
    }
    if (!value) return std::nullopt;
    return plain(*value);
}

// A series holds one entry per recording hour; a row past them is not read.
std::optional<ReportReading> ReportResultReader::readSeries(const ReportVariableRow& row) const {
    const auto* series = dynamic_cast<TTrend*>(findResult(row.analysis, row.result));
    if (!series) return std::nullopt;
    // Rows count from 0: a series of 24 entries is read for rows 0 to 23. Row 24 or -1 gives zeros
    // with the third field false, which sets it apart both from a stored 0 and from a series that
    // was not found.
    if (hourRow < 0 || hourRow >= series->getCount()) return ReportReading{0.0, 0.0, false};
    return plain(series->getValue(hourRow));
}

std::optional<double> ReportResultReader::getHourValue(int hour, std::string_view analysis,
                                                       std::string_view result) const {
    const auto* group = dynamic_cast<TGroupTrend*>(findResult(analysis, result));
    if (!group) return std::nullopt;
    // The edited value is looked up only once the computed group exists, so an edit alone does not
    // produce a reading.
    return editedOr(group->getValue(hour), analysis, result, kNoChannel, hour);
}

std::optional<double> ReportResultReader::getChannelHourValue(int hour, std::string_view analysis,
                                                              std::string_view result,
                                                              int channel) const {
    const TGroupTrend* group = channelGroup(findResult(analysis, result), channel);
    if (!group) return std::nullopt;
    return editedOr(group->getValue(hour), analysis, result, channel, hour);
}

// Prefers an edited value over the computed one, hour by hour: editing hour 3 leaves hour 4 as
// computed.
std::optional<double> ReportResultReader::editedOr(double computed, std::string_view analysis,
                                                   std::string_view result, int channel,
                                                   int hour) const {
    THolterEditedResults* edited = study.editedResults;
    if (!edited) return computed;
    // Edits are found by analysis and result name joined with a slash, so "A" and "B" look up
    // "A/B"; a change to this form would make existing edits under the old keys go unnoticed.
    const std::string key = std::string(analysis) + "/" + std::string(result);
    // Values with and without a channel are looked up by separate calls, and each is asked whether
    // it has the hour before it is read, so an edited 0 still counts as an edit.
    if (channel == kNoChannel)
        return edited->hasGroupValue(key, hour) ? edited->getGroupValue(key, hour) : computed;
    return edited->hasChannelGroupValue(key, channel, hour)
               ? edited->getChannelGroupValue(key, channel, hour)
               : computed;
}
