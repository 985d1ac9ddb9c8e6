#include "engine/analyses/TAnalysisSet.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "engine/analyses/TAbnormalBeatAnalysis.h"
#include "engine/analyses/TArrhythmiaAnalysis.h"
#include "engine/analyses/TBigeminyAnalysis.h"
#include "engine/analyses/THRVAnalysis.h"
#include "engine/analyses/THeartRateAnalysis.h"
#include "engine/analyses/TPRAnalysis.h"
#include "engine/analyses/TPauseAnalysis.h"
#include "engine/analyses/TQTAnalysis.h"
#include "engine/analyses/TSTAnalysis.h"
#include "engine/analyses/TTrigeminyAnalysis.h"
#include "model/THolterStudy.h"
#include "model/TValue.h"
#include "platform/Errors.h"
#include "support/AnalysisRun.h"
#include "support/SettingsDatabase.h"

namespace {

struct StudyWithBeats {
    explicit StudyWithBeats(const char* rhythm) {
        seq.add(rhythm);
        study.beats = &seq.beats();
        study.classification = &seq.classification();
    }
    BeatSequence seq;
    THolterStudy study;
    SettingsDatabase database;
};

TEST(AnalysisSet, RegistersTheElevenAnalysesWithTheBeatHours) {
    StudyWithBeats s("N@1 N@3700");
    TAnalysisSet set(s.study, s.database);

    const std::vector<std::pair<const char*, const std::type_info*>> expected{
        {"ARRHYTHMIA", &typeid(TArrhythmiaAnalysis)},
        {"BIGEMINY", &typeid(TBigeminyAnalysis)},
        {"HEART_RATE", &typeid(THeartRateAnalysis)},
        {"HRV", &typeid(THRVAnalysis)},
        {"PAUSE", &typeid(TPauseAnalysis)},
        {"PR", &typeid(TPRAnalysis)},
        {"PSVC", &typeid(TAbnormalBeatAnalysis)},
        {"PVC", &typeid(TAbnormalBeatAnalysis)},
        {"QT", &typeid(TQTAnalysis)},
        {"ST", &typeid(TSTAnalysis)},
        {"TRIGEMINY", &typeid(TTrigeminyAnalysis)}};
    ASSERT_EQ(s.study.analyses.size(), expected.size());
    for (const auto& [name, type] : expected) {
        THolterAnalysis* analysis = s.study.getAnalysis(name);
        ASSERT_NE(analysis, nullptr) << name;
        EXPECT_EQ(typeid(*analysis), *type) << name;
        EXPECT_EQ(analysis->getHours(), 2) << name;
    }
}

TEST(AnalysisSet, PVCAndPSVCCountTheirOwnType) {
    StudyWithBeats s("N V S S N");
    TAnalysisSet set(s.study, s.database);
    s.study.analyze(nullptr);
    EXPECT_EQ(resultOf<TValue>(*s.study.getAnalysis("PVC"), "TOTAL_COUNT").value, 1.0);
    EXPECT_EQ(resultOf<TValue>(*s.study.getAnalysis("PSVC"), "TOTAL_COUNT").value, 2.0);
}

TEST(AnalysisSet, StudyParametersReachTheAnalyses) {
    StudyWithBeats s("N@1 N@3.5 N@6.5");  // RR 2.5 s and 3.0 s
    s.study.analysisParameters["arrhythmia/pauseInterval"] = "2.75";
    TAnalysisSet set(s.study, s.database);
    s.study.analyze(nullptr);
    EXPECT_EQ(resultOf<TValue>(*s.study.getAnalysis("PAUSE"), "PAUSE_COUNT").value, 1.0);
}

TEST(AnalysisSet, StudyWithoutBeatListGivesZeroHours) {
    THolterStudy study;
    SettingsDatabase database;
    TAnalysisSet set(study, database);
    EXPECT_EQ(study.getAnalysis("HEART_RATE")->getHours(), 0);
    EXPECT_EQ(study.analyses.size(), 11u);
}

TEST(AnalysisSet, DestroyingTheSetEmptiesTheRegistry) {
    THolterStudy study;
    SettingsDatabase database;
    { TAnalysisSet set(study, database); }
    EXPECT_TRUE(study.analyses.empty());
}

TEST(AnalysisSet, TakenNameThrowsAndLeavesNoDanglingEntry) {
    THolterStudy study;
    SettingsDatabase database;
    TPRAnalysis foreign;
    study.addAnalysis("ST", &foreign);
    EXPECT_THROW(TAnalysisSet(study, database), EHolterError);
    ASSERT_EQ(study.analyses.size(), 1u);
    EXPECT_EQ(study.getAnalysis("ST"), &foreign);
}

}  // namespace
