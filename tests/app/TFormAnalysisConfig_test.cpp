/*
 * Drives the analysis settings dialog by calling its handlers directly and looking at what reaches
 * the settings database. FormShow loads the edits, a test types into them, and OK checks and
 * writes the nine default rows in order, giving result 1 when accepted and 0 when refused. The
 * second fixture sends the same form through the settings command, which saves the study's
 * parameters when the dialog is accepted.
 */
#include "app/settings/TFormAnalysisConfig.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>

#include "ScriptedModalRunner.h"
#include "ScriptedUserPrompt.h"
#include "app/shell/SettingsCommands.h"
#include "app/support/SettingsDatabase.h"
#include "model/THolterStudy.h"
#include "tests/support/MemorySignal.h"

namespace {

const std::string numberMessage = "Debe ingresar un valor numérico positivo.";
const std::string timeMessage = "Debe ingresar una hora válida (hh:mm).";

class AnalysisConfigTest : public ::testing::Test {
protected:
    void SetUp() override { form.FormShow(); }
    // Clears the result first, so a 1 left by an earlier accepted press cannot pass for a new
    // acceptance.
    int pressOk() {
        form.setResult(0);
        form.btOKClick();
        return form.result();
    }

    SettingsDatabase database;
    ScriptedUserPrompt prompt;
    TFormAnalysisConfig form{database};
};

TEST_F(AnalysisConfigTest, ShowsDefaultsAndDisabledEmptyStudyHalf) {
    EXPECT_EQ(form.defaultEdits[0]->text(), "120");
    EXPECT_EQ(form.defaultEdits[8]->text(), "06:00");
    for (QLineEdit* edit : form.studyEdits) {
        EXPECT_FALSE(edit->isEnabled());
        // The time edits keep the colon of their mask when nothing is typed, so it is taken out
        // before the text is tested for emptiness.
        EXPECT_TRUE(edit->text().remove(':').isEmpty());
    }
    EXPECT_TRUE(form.lbCurrLeadHint->isVisibleTo(&form));
    EXPECT_EQ(pressOk(), 1);
    EXPECT_EQ(database.writtenKeys.size(), 9u);
}

// A text passes when it begins with a positive number, and it is stored unconverted: "12abc" is
// written as "12abc", not as 12. Row 3 is the one typed into, so a refusal leaves rows 0 to 2
// written.
TEST_F(AnalysisConfigTest, NumbersAreCheckedAndStoredAsTyped) {
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"", false},     {"0", false},  {"-1", false}, {"abc", false},
                 {"12abc", true}, {"1,5", true}, {"1e2", true}, {" 3.5", true}};
    for (const Case& c : cases) {
        database.stored.clear();
        form.defaultEdits[3]->setText(c.typed);
        EXPECT_EQ(pressOk(), c.accepted ? 1 : 0) << c.typed;
        if (c.accepted) {
            EXPECT_EQ(database.stored["analysis/ST/depressionLimit"], c.typed);
        } else {
            EXPECT_EQ(prompt.texts().back(), numberMessage);
            EXPECT_EQ(database.stored.count("analysis/ST/depressionLimit"), 0u);
            EXPECT_EQ(database.stored.size(), 3u);  // the rows before it
        }
    }
}

TEST_F(AnalysisConfigTest, TimesAreCheckedByTheMask) {
    struct Case {
        const char* typed;
        bool accepted;
    } cases[] = {{"", false}, {"24:00", false}, {"12:60", false}, {"00:00", true}, {"23:59", true}};
    for (const Case& c : cases) {
        form.defaultEdits[6]->setText(c.typed);
        EXPECT_EQ(pressOk(), c.accepted ? 1 : 0) << c.typed;
        if (!c.accepted) {
            EXPECT_EQ(prompt.texts().back(), timeMessage);
        }
    }
    EXPECT_TRUE(isTimeOfDay(" 9:30"));
    EXPECT_TRUE(isTimeOfDay("09:30"));
    EXPECT_FALSE(isTimeOfDay("  :  "));
}

// OK writes while it checks: row 0 is stored as 130 before row 1 is refused for "x", and Cancel
// does not take it back.
TEST_F(AnalysisConfigTest, RefusalKeepsEarlierRowsAfterCancel) {
    form.defaultEdits[0]->setText("130");
    form.defaultEdits[1]->setText("x");
    EXPECT_EQ(pressOk(), 0);
    form.btCancelClick();
    EXPECT_EQ(form.result(), 2);
    EXPECT_EQ(database.stored["analysis/arrhythmia/tachycardiaBPMLimit"], "130");
    EXPECT_EQ(database.stored.size(), 1u);
}

TEST_F(AnalysisConfigTest, LongStoredValueIsShownWhole) {
    std::string longValue(300, '7');
    database.stored["analysis/arrhythmia/pauseInterval"] = longValue;
    // A stored text of 300 characters is shown uncut, while typed text is cut at 127 once FormShow
    // has run without the long value.
    form.FormShow();
    EXPECT_EQ(form.defaultEdits[2]->text().toStdString(), longValue);
    database.stored.clear();
    form.FormShow();
    form.defaultEdits[2]->setText(QString(200, '7'));
    EXPECT_EQ(form.defaultEdits[2]->text().size(), 127);
}

class AnalysisCommandTest : public AnalysisConfigTest {
protected:
    // Replaces the base SetUp, so FormShow has not run when a test starts; the scripted dialog
    // calls it after the command has prepared the form. HRV/asleepEndTime is absent, which leaves
    // row 8 without a study value.
    void SetUp() override {
        study.analysisParameters = {{"arrhythmia/tachycardiaBPMLimit", "140"},
                                    {"arrhythmia/bradycardiaBPMLimit", "50"},
                                    {"arrhythmia/pauseInterval", "2.5"},
                                    {"ST/depressionLimit", "1.0"},
                                    {"ST/elevationLimit", "2.0"},
                                    {"HRV/awakeStartTime", " 8:00"},
                                    {"HRV/awakeEndTime", "22:00"},
                                    {"HRV/asleepStartTime", "23:00"}};
    }
    ScriptedModalRunner modals;
    THolterStudy study;
};

TEST_F(AnalysisCommandTest, MissingStudyValueMustBeTypedThenAllNineAreSaved) {
    modals.script<TFormAnalysisConfig>([this](TFormAnalysisConfig& shown) {
        shown.FormShow();
        EXPECT_TRUE(shown.studyEdits[0]->isEnabled());
        // displayText keeps the blanks of the mask, which text() drops, so a padded hour and an
        // empty time can be compared exactly.
        EXPECT_EQ(shown.studyEdits[5]->displayText(), " 8:00");
        EXPECT_EQ(shown.studyEdits[8]->displayText(), "  :  ");
        shown.btOKClick();
        EXPECT_EQ(prompt.texts().back(), timeMessage);
        shown.studyEdits[8]->setText("07:00");
        shown.btOKClick();
        return shown.result();
    });
    settingsCommands::configAnalysisExecute(database, &study, form);
    EXPECT_EQ(database.saved, std::vector<THolterStudy*>{&study});
    EXPECT_EQ(study.analysisParameters.size(), 9u);
    EXPECT_EQ(study.analysisParameters["HRV/asleepEndTime"], "07:00");
    EXPECT_EQ(study.analysisParameters["arrhythmia/tachycardiaBPMLimit"], "140");
    EXPECT_EQ(study.analysisParameters["HRV/awakeStartTime"], " 8:00");
}

TEST_F(AnalysisCommandTest, CancelOrNoStudyChangesNoStudy) {
    modals.result<TFormAnalysisConfig>(2);
    auto before = study.analysisParameters;
    settingsCommands::configAnalysisExecute(database, &study, form);
    EXPECT_EQ(study.analysisParameters, before);
    // Accepting without a study must save none, and studyMode must be false even though the same
    // form has just served a study.
    modals.result<TFormAnalysisConfig>(1);
    settingsCommands::configAnalysisExecute(database, nullptr, form);
    EXPECT_FALSE(form.studyMode);
    EXPECT_TRUE(database.saved.empty());
}

}  // namespace
