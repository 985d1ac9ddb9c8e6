#include "engine/analyses/TAnalysisParameters.h"

#include <gtest/gtest.h>

#include <map>

#include "model/THolterStudy.h"
#include "support/SettingsDatabase.h"

namespace {

struct NumberCase {
    const char* studyValue;    // nullptr: the study map lacks the key
    const char* settingValue;  // "" : nothing stored
    double expected;
};

class NumberParameter : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberParameter, StudyElseSettingElseDefault) {
    THolterStudy study;
    if (GetParam().studyValue != nullptr)
        study.analysisParameters["arrhythmia/pauseInterval"] = GetParam().studyValue;
    SettingsDatabase database;
    database.settings["analysis/arrhythmia/pauseInterval"] = GetParam().settingValue;
    TAnalysisParameters parameters(study, database);
    EXPECT_EQ(parameters.number("arrhythmia/pauseInterval"), GetParam().expected);
}

// A value that is not above 0 falls to the built-in default (2.0) even when the
// setting holds a valid number.
INSTANTIATE_TEST_SUITE_P(
    Sources, NumberParameter,
    ::testing::Values(NumberCase{nullptr, "", 2.0}, NumberCase{nullptr, "1.5", 1.5},
                      NumberCase{"", "1.5", 1.5}, NumberCase{"3.25", "1.5", 3.25},
                      NumberCase{"0", "1.5", 2.0}, NumberCase{"-5", "1.5", 2.0},
                      NumberCase{"abc", "1.5", 2.0}, NumberCase{"2.5 s", "", 2.5},
                      NumberCase{"1,5", "", 1.0}, NumberCase{nullptr, "0", 2.0},
                      NumberCase{nullptr, "junk", 2.0}));

struct WholeCase {
    const char* setting;
    int expected;
};

class WholeNumberParameter : public ::testing::TestWithParam<WholeCase> {};

TEST_P(WholeNumberParameter, IsCutTowardZero) {
    THolterStudy study;
    SettingsDatabase database;
    database.settings["analysis/arrhythmia/tachycardiaBPMLimit"] = GetParam().setting;
    TAnalysisParameters parameters(study, database);
    EXPECT_EQ(parameters.wholeNumber("arrhythmia/tachycardiaBPMLimit"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, WholeNumberParameter,
                         ::testing::Values(WholeCase{"130.7", 130}, WholeCase{"120.9", 120},
                                           WholeCase{"", 120}, WholeCase{"0.5", 0},
                                           WholeCase{"1e300", 2147483647}));

struct TimeCase {
    const char* start;  // recording start date-time text
    const char* text;   // study value
    double expected;
};

class TimeParameter : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeParameter, IsSecondsAfterTheRecordingStart) {
    THolterStudy study;
    study.recordingDateTime = GetParam().start;
    study.analysisParameters["HRV/awakeStartTime"] = GetParam().text;
    SettingsDatabase database;
    TAnalysisParameters parameters(study, database);
    EXPECT_EQ(parameters.timeOfDay("HRV/awakeStartTime"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TimeParameter,
    ::testing::Values(
        TimeCase{"20240131103000", "12:00", 5400}, TimeCase{"20240131103000", "18:00", 27000},
        TimeCase{"20240131103000", "00:00", 48600}, TimeCase{"20240131103000", "06:00", 70200},
        TimeCase{"20240131103000", "10:30", 86400}, TimeCase{"20240131000000", "00:00", 86400},
        TimeCase{"20240131000000", "06:00", 21600}, TimeCase{"20240131230000", "00:00", 3600},
        TimeCase{"20240131103000", "ab:cd", 0}, TimeCase{"20240131103000", "9:30", 0},
        TimeCase{"20240131103000", " 9:30", 82800}, TimeCase{"2024013110", "12:00", 0},
        TimeCase{"20240131xx3000", "12:00", 0}, TimeCase{"20240131253000", "12:00", 0},
        TimeCase{"20240131103000", "", 5400}));  // empty: the default "12:00"

TEST(TimeParameterSource, UnreadableTimeHasNoFallback) {
    THolterStudy study;
    study.recordingDateTime = "20240131103000";
    SettingsDatabase database;
    database.settings["analysis/HRV/awakeEndTime"] = "late";
    TAnalysisParameters parameters(study, database);
    EXPECT_EQ(parameters.timeOfDay("HRV/awakeEndTime"), 0.0);
    EXPECT_EQ(parameters.timeOfDay("HRV/asleepEndTime"), 70200.0);
}

}  // namespace
