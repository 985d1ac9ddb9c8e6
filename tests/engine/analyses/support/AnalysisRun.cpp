/*
 * Helpers that run one analysis over a beat sequence, edit beats beforehand and turn results into
 * plain numbers. Edits made with setBeatValue and setBeatClassId have to come after the beats are
 * added and before runAnalysis, which makes the only pass over them. Afterwards valuesOf reads one
 * trend, and snapshotOf flattens the results through append, which calls itself again for the
 * channels of a channel result.
 */
#include "AnalysisRun.h"

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TCountGroupTrend.h"
#include "model/TEventList.h"
#include "model/TEvento.h"
#include "model/THolterAnalyzer.h"
#include "model/TMaxGroupTrend.h"
#include "model/TValue.h"
#include "model/TValueArray.h"

void runAnalysis(THolterAnalysis& analysis, BeatSequence& sequence, int hours) {
    analysis.setHours(hours);
    THolterAnalyzer analyzer;
    analyzer.addAnalysis(&analysis);
    // The analyzer lives only inside this function; callers read the results from the analysis
    // itself afterwards.
    analyzer.analyze(&sequence.classification());
}

std::vector<double> valuesOf(const TTrend& trend) {
    std::vector<double> values;
    for (int i = 0; i < trend.getCount(); ++i) values.push_back(trend.getValue(i));
    return values;
}

void setBeatValue(BeatSequence& sequence, int index, int value, double v) {
    TBeat beat = sequence.beat(index);
    beat.setValue(value, v);
    // The change was made on a local copy, so without this call the list would keep the old value.
    sequence.beats().setBeat(beat);
}

void setBeatClassId(BeatSequence& sequence, int index, int classId) {
    TBeat beat = sequence.beat(index);
    beat.classId = classId;
    sequence.beats().setBeat(beat);
}

namespace {

// Declared ahead because append and appendChannels call each other.
void append(std::vector<double>& out, const TResult* result);

void appendEvent(std::vector<double>& out, const TEvento& event) {
    out.insert(out.end(), {event.start, event.duration, event.value});
}

// TChannelResult of one T is unrelated to that of another, even where the T classes are related,
// so each T needs its own try. False means the class did not match and nothing was appended, which
// lets the caller go on to the next.
template <class T>
bool appendChannels(std::vector<double>& out, const TResult* result) {
    auto* channels = dynamic_cast<const TChannelResult<T>*>(result);
    if (channels == nullptr) return false;
    for (const auto& channel : channels->channels) append(out, channel.get());
    return true;
}

// Finds the class of a result by trying casts in turn. An event adds three numbers and a trend
// point two, time and value. Group trends standing alone are caught by the TTrend cast, but inside
// channels they must be listed by class. A null pointer fails every cast and ends in the throw, as
// an unknown class does.
void append(std::vector<double>& out, const TResult* result) {
    if (auto* value = dynamic_cast<const TValue*>(result)) {
        out.push_back(value->value);
    } else if (auto* array = dynamic_cast<const TValueArray*>(result)) {
        out.insert(out.end(), array->values.begin(), array->values.end());
    } else if (auto* event = dynamic_cast<const TEvento*>(result)) {
        appendEvent(out, *event);
    } else if (auto* list = dynamic_cast<const TEventList*>(result)) {
        for (const TEvento& e : list->events) appendEvent(out, e);
    } else if (auto* trend = dynamic_cast<const TTrend*>(result)) {
        for (int i = 0; i < trend->getCount(); ++i)
            out.insert(out.end(), {trend->getTime(i), trend->getValue(i)});
    } else if (!appendChannels<TValue>(out, result) && !appendChannels<TTrend>(out, result) &&
               !appendChannels<TAvgGroupTrend>(out, result) &&
               !appendChannels<TCountGroupTrend>(out, result) &&
               !appendChannels<TEvento>(out, result) &&
               !appendChannels<TMaxGroupTrend>(out, result)) {
        throw std::logic_error("result of an unknown class");
    }
}

}  // namespace

std::map<std::string, std::vector<double>> snapshotOf(const THolterAnalysis& analysis) {
    std::map<std::string, std::vector<double>> snapshot;
    // Indexing the map creates the entry first, so a result without numbers, such as an empty
    // event list, still appears under its name.
    for (const auto& [name, result] : analysis.getResults()) append(snapshot[name], result);
    return snapshot;
}
