/*
 * Builds studies whose hourly results tests fill directly, with no beats processed. The
 * constructor walks the columns of three hourly tables and creates each analysis and result they
 * name once. Tests then write single hours through set, or drop an analysis through remove.
 * Results belong to their analysis and analyses to the study helper, while the study is handed
 * plain pointers.
 */
#include "views/support/HourlyStudy.h"

#include "views/HourlyColumns.h"

TGroupTrend& HandFilledAnalysis::hourly(const std::string& name, int hours) {
    auto trend = std::make_unique<TAvgGroupTrend>(0, name);
    trend->setup(3600.0, static_cast<std::uint32_t>(hours));
    // The reference is taken before the move empties the pointer; the object itself stays where it
    // is on the heap.
    TGroupTrend& kept = *trend;
    addResult(name, trend.get());
    owned.push_back(std::move(trend));
    return kept;
}

TChannelResult<TAvgGroupTrend>& HandFilledAnalysis::perChannel(const std::string& name, int hours) {
    auto result = std::make_unique<TChannelResult<TAvgGroupTrend>>(0, name);
    for (auto& channel : result->channels)
        channel->setup(3600.0, static_cast<std::uint32_t>(hours));
    auto& kept = *result;
    addResult(name, result.get());
    owned.push_back(std::move(result));
    return kept;
}

// The signal lasts only 10 s; the group count comes from hours, not from the recording.
HourlyStudy::HourlyStudy(std::string start, int hours)
    : fixture("N N N N N N N N N N", 10.0, 250, 2, std::move(start)) {
    for (auto table : {THourlyTable::General, THourlyTable::Brady, THourlyTable::ST}) {
        for (const THourlyColumn& column : hourlyColumns(table)) {
            if (!fixture.study.getAnalysis(column.analysis)) {
                analyses.push_back(std::make_unique<HandFilledAnalysis>());
                fixture.study.addAnalysis(column.analysis, analyses.back().get());
            }
            auto* analysis =
                static_cast<HandFilledAnalysis*>(fixture.study.getAnalysis(column.analysis));
            // Columns may share a result, so one already made is kept.
            if (analysis->getResult(column.result)) continue;
            // A negative channel marks a plain result, the same convention set uses to pick its
            // cast.
            if (column.channel < 0)
                analysis->hourly(column.result, hours);
            else
                analysis->perChannel(column.result, hours);
        }
    }
}

void HourlyStudy::set(const std::string& analysis, const std::string& result, int hour,
                      double value, int channel) {
    TResult* found = fixture.study.getAnalysis(analysis)->getResult(result);
    if (channel < 0) {
        static_cast<TGroupTrend*>(found)->setValue(hour, value);
    } else {
        auto* perChannel = static_cast<TChannelResult<TAvgGroupTrend>*>(found);
        perChannel->channels[static_cast<std::size_t>(channel)]->setValue(hour, value);
    }
}

// Only the study's entry goes; the object stays owned by analyses.
void HourlyStudy::remove(const std::string& analysis) { fixture.study.analyses.erase(analysis); }
