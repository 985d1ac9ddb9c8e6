/*
 * Finds a trend by analysis and result name, either a plain one or one channel's entry of a
 * per-channel result. A missing analysis, a missing result or a result of an unexpected class ends
 * as null.
 */
#include "views/ResultTrends.h"

#include "model/TAvgGroupTrend.h"
#include "model/TChannelResult.h"
#include "model/TCountGroupTrend.h"
#include "model/THolterAnalysis.h"
#include "model/THolterStudy.h"
#include "model/TMaxGroupTrend.h"
#include "model/TMedianGroupTrend.h"
#include "model/TMinGroupTrend.h"
#include "model/TStDevGroupTrend.h"
#include "model/TSumGroupTrend.h"

namespace {

TResult* findResult(const THolterStudy& study, std::string_view analysis, std::string_view result) {
    const THolterAnalysis* found = study.getAnalysis(analysis);
    return found != nullptr ? found->getResult(result) : nullptr;
}

// Per-channel results are containers of one concrete trend class each, so
// every class an analysis publishes per channel is tried.
template <class... Trends>
const TTrend* entryOf(TResult* result, int channel) {
    const TTrend* trend = nullptr;
    const auto tryClass = [&]<class T>() {
        // Containers of different trend classes are distinct types even where the trends share a
        // base, so each needs its own cast. A null result fails them all and leaves trend null.
        if (const auto* perChannel = dynamic_cast<TChannelResult<T>*>(result)) {
            trend = perChannel->channels[static_cast<std::size_t>(channel)].get();
        }
    };
    (tryClass.template operator()<Trends>(), ...);
    return trend;
}

}  // namespace

const TTrend* resultTrend(const THolterStudy& study, std::string_view analysis,
                          std::string_view result) {
    return dynamic_cast<const TTrend*>(findResult(study, analysis, result));
}

const TTrend* channelTrend(const THolterStudy& study, std::string_view analysis,
                           std::string_view result, int channel) {
    // The channel indexes an array directly in entryOf, so it is checked first. The count is read
    // from the TTrend container and has to hold for the other classes too.
    if (channel < 0 || channel >= TChannelResult<TTrend>::channelCount) return nullptr;
    return entryOf<TTrend, TAvgGroupTrend, TCountGroupTrend, TMaxGroupTrend, TMinGroupTrend,
                   TMedianGroupTrend, TStDevGroupTrend, TSumGroupTrend>(
        findResult(study, analysis, result), channel);
}
