/*
 * Creates a study's analyses and ties their registry entries to the lifetime of the set. The
 * constructor runs build, which passes each new analysis through add; the destructor and a failed
 * constructor both undo this through unregister. The vector analyses is the record of what has to
 * be undone, so an analysis must be in it to be taken out of the registry again.
 */
#include "engine/analyses/TAnalysisSet.h"

#include "engine/analyses/TAbnormalBeatAnalysis.h"
#include "engine/analyses/TAnalysisParameters.h"
#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/TBigeminyAnalysis.h"
#include "engine/analyses/THRVAnalysis.h"
#include "engine/analyses/THeartRateAnalysis.h"
#include "engine/analyses/TPRAnalysis.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "engine/analyses/TQTAnalysis.h"
#include "engine/analyses/TSTAnalysis.h"
#include "engine/analyses/TTrigeminyAnalysis.h"
#include "model/TBeatClassification.h"
#include "model/THolterStudy.h"

TAnalysisSet::TAnalysisSet(THolterStudy& study, THolterDatabase& database) : study(study) {
    try {
        build(database);
    } catch (...) {
        // A constructor that throws never has its destructor run, so the entries are removed here.
        // The vector is still alive at this point and is destroyed once the exception leaves the
        // constructor.
        unregister();
        throw;
    }
}

// The body runs before the members are destroyed, so the entries go while their analyses still
// exist.
TAnalysisSet::~TAnalysisSet() { unregister(); }

// Each parameter is read just before the analysis that takes it.
void TAnalysisSet::build(THolterDatabase& database) {
    const int hours = study.beatHours();
    TAnalysisParameters parameters(study, database);
    add("HEART_RATE", std::make_unique<THeartRateAnalysis>(), hours);
    add("PVC", std::make_unique<TAbnormalBeatAnalysis>(TBeatClassification::VENTRICULAR), hours);
    add("PSVC", std::make_unique<TAbnormalBeatAnalysis>(TBeatClassification::SUPRAVENTRICULAR),
        hours);
    double depression = parameters.number("ST/depressionLimit");
    double elevation = parameters.number("ST/elevationLimit");
    add("ST", std::make_unique<TSTAnalysis>(depression, elevation), hours);
    add("BIGEMINY", std::make_unique<TBigeminyAnalysis>(), hours);
    add("TRIGEMINY", std::make_unique<TTrigeminyAnalysis>(), hours);
    add("PAUSE", std::make_unique<TPauseAnalysis>(parameters.number("arrhythmia/pauseInterval")),
        hours);
    int tachycardia = parameters.wholeNumber("arrhythmia/tachycardiaBPMLimit");
    int bradycardia = parameters.wholeNumber("arrhythmia/bradycardiaBPMLimit");
    // Both limits are ints and the constructor takes bradycardia first, the reverse of the order
    // read above; swapping them would still compile.
    add("ARRHYTHMIA", std::make_unique<TArrhythmiaAnalysis>(bradycardia, tachycardia), hours);
    add("PR", std::make_unique<TPRAnalysis>(), hours);
    double awakeStart = parameters.timeOfDay("HRV/awakeStartTime");
    double awakeEnd = parameters.timeOfDay("HRV/awakeEndTime");
    double asleepStart = parameters.timeOfDay("HRV/asleepStartTime");
    double asleepEnd = parameters.timeOfDay("HRV/asleepEndTime");
    add("HRV", std::make_unique<THRVAnalysis>(awakeStart, awakeEnd, asleepStart, asleepEnd), hours);
    add("QT", std::make_unique<TQTAnalysis>(), hours);
}

void TAnalysisSet::add(const std::string& name, std::unique_ptr<THolterAnalysis> analysis,
                       int hours) {
    // Registration comes before the set takes ownership: a refused name never enters analyses, so
    // unregister leaves the earlier holder's entry alone, and the refused analysis dies with its
    // unique_ptr. The hours must be set before begin, which sizes the trends from them.
    study.addAnalysis(name, analysis.get());
    analysis->setHours(hours);
    analyses.emplace_back(name, std::move(analysis));
}

// Only entries that still point at this set's analyses are removed.
void TAnalysisSet::unregister() {
    for (const auto& [name, analysis] : analyses) {
        auto entry = study.analyses.find(name);
        if (entry != study.analyses.end() && entry->second == analysis.get())
            study.analyses.erase(entry);
    }
}
