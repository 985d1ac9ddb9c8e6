/*
 * Reads named results of the HRV analysis, going from study to analysis to result on each call. A
 * gap at any step ends as null, nullopt or 0.
 */
#include "views/HRVResults.h"

#include "model/THolterAnalysis.h"
#include "model/THolterStudy.h"
#include "model/TTrend.h"
#include "model/TValue.h"
#include "model/TValueArray.h"

namespace {

template <class T>
const T* resultOf(const THolterStudy* study, std::string_view name) {
    // The study is tested before it is asked for the analysis, and the analysis before it is asked
    // for the result.
    const THolterAnalysis* analysis = study != nullptr ? study->getAnalysis("HRV") : nullptr;
    return analysis != nullptr ? analysis->getResultAs<T>(name) : nullptr;
}

}  // namespace

std::optional<double> HRVResults::value(std::string_view name) const {
    const auto* found = resultOf<TValue>(study, name);
    // A stored 0 stays distinct from an absent value here.
    return found != nullptr ? std::optional<double>(found->value) : std::nullopt;
}

const TTrend* HRVResults::trend(std::string_view name) const {
    return resultOf<TTrend>(study, name);
}

const TValueArray* HRVResults::array(std::string_view name) const {
    return resultOf<TValueArray>(study, name);
}

int HRVResults::analysisHours() const {
    const THolterAnalysis* analysis = study != nullptr ? study->getAnalysis("HRV") : nullptr;
    return analysis != nullptr ? analysis->getHours() : 0;
}
