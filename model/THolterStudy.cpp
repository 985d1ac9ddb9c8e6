#include "model/THolterStudy.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/IHolterStudyObserver.h"
#include "model/ProcessingRange.h"
#include "model/TBeatList.h"
#include "model/THolterAnalyzer.h"
#include "model/TSignal.h"
#include "platform/Errors.h"

namespace {

// Hours rounded up after a step through single precision, as the hour count
// has always been computed: a small excess over a whole hour is lost (1 ms
// past 24 h gives 24, 4 ms past gives 25).
int wholeHoursUp(double seconds) {
    const float hours = static_cast<float>(seconds / 60.0 / 60.0);
    const float up = std::ceil(hours);
    if (!(up > 0.0f)) return 0;
    if (up >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(up);
}

}  // namespace

void THolterStudy::addAnalysis(const std::string& name, THolterAnalysis* analysis) {
    if (!analyses.try_emplace(name, analysis).second)
        throw EHolterError(
            "THolterStudy::addAnalysis : ya existe un análisis registrado con el mismo nombre");
}

THolterAnalysis* THolterStudy::getAnalysis(std::string_view name) const {
    const auto found = analyses.find(name);
    return found == analyses.end() ? nullptr : found->second;
}

void THolterStudy::analyze(IHolterAnalyzerObserver* progress) {
    if (!classification)
        throw EFormError("THolterStudy::analyze : el estudio no tiene clasificación de latidos");
    THolterAnalyzer analyzer;
    for (const auto& [name, analysis] : analyses) analyzer.addAnalysis(analysis);
    if (progress) analyzer.addObserver(progress);
    analyzer.analyze(classification);
    resultsUpToDate = true;
    notifyAnalyzed();
}

void THolterStudy::addObserver(IHolterStudyObserver* observer) { observers.push_back(observer); }

void THolterStudy::removeObserver(IHolterStudyObserver* observer) {
    std::erase(observers, observer);
}

// Walks a copy of the list, so that observers may add or remove observers
// (themselves included) while they are called; one removed meanwhile is
// passed over.
template <class Call>
void THolterStudy::notifyEach(Call call) {
    const std::vector<IHolterStudyObserver*> snapshot = observers;
    for (IHolterStudyObserver* observer : snapshot)
        if (std::find(observers.begin(), observers.end(), observer) != observers.end())
            call(*observer);
}

void THolterStudy::notifyChanged() {
    notifyEach([this](IHolterStudyObserver& observer) { observer.beatsChanged(this); });
}

void THolterStudy::notifyAnalyzed() {
    notifyEach([this](IHolterStudyObserver& observer) { observer.resultsChanged(this); });
}

void THolterStudy::setModified() {
    resultsUpToDate = false;
    notifyChanged();
}

int THolterStudy::recordingHours() const {
    if (!signal || signal->getSampleRate() <= 0) return 0;
    return wholeHoursUp(static_cast<double>(signal->getSampleCount()) / signal->getSampleRate());
}

int THolterStudy::beatHours() const { return beats ? wholeHoursUp(beats->getEndTime()) : 0; }

THolterStudy::ProcessedSpan THolterStudy::spanToCheck() const {
    if (processedSpan.end > 0.0) return processedSpan;
    const double duration =
        signal != nullptr && signal->getSampleRate() > 0 ? signal->getDuration() : 0.0;
    const int hours = recordingHours();
    return {0.0, processing::effectiveEnd({}, processing::defaultRangeMode(hours), hours, duration),
            0.0};
}
