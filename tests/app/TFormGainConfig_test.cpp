/*
 * Exercises three settings dialogs, for the signal filters, the channel gains and the lead names,
 * by calling their handlers directly against a SettingsDatabase that the tests seed and inspect. A
 * test loads a form with FormShow, edits its widgets, presses OK through pressOk and then compares
 * the result, the stored keys and the texts the scripted prompt collected. The gain and lead
 * groups each end with a test that runs the whole command, where a ScriptedModalRunner stands in
 * for the user. Many expectations concern order: what has already been written when a later field
 * is refused.
 */
#include "app/settings/TFormGainConfig.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "ScriptedModalRunner.h"
#include "ScriptedUserPrompt.h"
#include "app/settings/TFormFilterConfig.h"
#include "app/settings/TFormLeadsConfig.h"
#include "app/shell/SettingsCommands.h"
#include "app/support/SettingsDatabase.h"
#include "model/TChannel.h"
#include "model/THolterStudy.h"
#include "tests/support/MemorySignal.h"

namespace {

const std::string positiveMessage = "Debe ingresar un valor numérico positivo.";

// Clears the result before the handler runs, so a 1 left by an earlier accepted press cannot pass
// for a new acceptance. A return of 0 therefore means the handler refused the input and the dialog
// would stay open.
int pressOk(ModalForm& form, const std::function<void()>& ok) {
    form.setResult(0);
    ok();
    return form.result();
}

// The form is declared after the database because members are built in declaration order and the
// form's initializer uses the database. The gain and leads fixtures follow the same order.
class FilterConfigTest : public ::testing::Test {
protected:
    SettingsDatabase database;
    ScriptedUserPrompt prompt;
    TFormFilterConfig form{database};
};

TEST_F(FilterConfigTest, ShowsStoredValuesExactly) {
    // Nothing is stored yet, so this show reveals the defaults: baseline on, filter on, 50 Hz
    // notch chosen.
    form.FormShow();
    EXPECT_TRUE(form.checkBaseline->isChecked());
    EXPECT_TRUE(form.checkFilter->isChecked());
    EXPECT_TRUE(form.rbNotch50hz->isChecked());
    // The stored word is compared exactly. "YES" in capitals does not count as "yes", so the box
    // is shown unticked and the next OK writes "no" over it.
    database.stored = {{"filter/baseline", "YES"}, {"filter/noise", "lowpass35hz"}};
    form.FormShow();
    EXPECT_FALSE(form.checkBaseline->isChecked());
    EXPECT_TRUE(form.rbLowpass35hz->isChecked());
    EXPECT_EQ(pressOk(form, [&] { form.btOKClick(); }), 1);
    EXPECT_EQ(database.stored["filter/baseline"], "no");
    EXPECT_EQ(database.stored["filter/noise"], "lowpass35hz");
}

TEST_F(FilterConfigTest, FilterWithoutTypeIsRefusedAfterBaselineIsStored) {
    database.stored["filter/noise"] = "no";
    form.FormShow();
    EXPECT_FALSE(form.checkFilter->isChecked());
    EXPECT_FALSE(form.rbNotch50hz->isEnabled());
    // Ticking the box enables the filter types without choosing one, which is the state the OK
    // handler refuses.
    form.checkFilter->setChecked(true);
    EXPECT_TRUE(form.rbNotch50hz->isEnabled());
    EXPECT_EQ(pressOk(form, [&] { form.btOKClick(); }), 0);
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Debe seleccionar un tipo de filtro"});
    // The baseline was written before the filter type was checked, so a refused OK still leaves
    // "yes" in the settings, while the noise key keeps its former "no".
    EXPECT_EQ(database.stored["filter/baseline"], "yes");
    EXPECT_EQ(database.stored["filter/noise"], "no");
}

class GainConfigTest : public ::testing::Test {
protected:
    SettingsDatabase database;
    ScriptedUserPrompt prompt;
    TFormGainConfig form{database};
};

// The text is stored as typed, and rounding happens when it is shown again: "3.456" stays in the
// settings and appears as "3.46". Reading stops at a comma, so "2,5" counts as 2, passes as
// positive and comes back as "2.00".
TEST_F(GainConfigTest, UserGainIsStoredAsTypedAndShownWithTwoDecimals) {
    struct Case {
        const char* typed;
        bool accepted;
        const char* shownNext;
    } cases[] = {{"3.456", true, "3.46"}, {"2,5", true, "2.00"}, {"0", false, ""},
                 {"-2", false, ""},       {"abc", false, ""},    {"", false, ""}};
    for (const Case& c : cases) {
        // Emptying the store makes each case start from the defaults rather than from the gain
        // accepted in the case before.
        database.stored.clear();
        form.FormShow();
        form.rbUserGain->click();
        form.edDefaultGain->setText(c.typed);
        EXPECT_EQ(pressOk(form, [&] { form.btOKClick(); }), c.accepted ? 1 : 0) << c.typed;
        if (!c.accepted) {
            // The prompt keeps the texts of all earlier cases, so the last one is the message
            // belonging to this press.
            EXPECT_EQ(prompt.texts().back(), positiveMessage);
            continue;
        }
        EXPECT_EQ(database.stored["adquisition/ECGGain"], c.typed);
        EXPECT_EQ(database.stored["adquisition/userDefinedECGGain"], "1");
        form.FormShow();
        EXPECT_EQ(form.edDefaultGain->text(), c.shownNext);
    }
}

TEST_F(GainConfigTest, DeviceGainKeepsTheStoredGain) {
    database.stored = {{"adquisition/userDefinedECGGain", "1"}, {"adquisition/ECGGain", "3"}};
    form.FormShow();
    form.rbDeviceGain->click();
    EXPECT_FALSE(form.edDefaultGain->isEnabled());
    EXPECT_EQ(pressOk(form, [&] { form.btOKClick(); }), 1);
    EXPECT_EQ(database.stored["adquisition/userDefinedECGGain"], "0");
    // Choosing the device gain changes just the flag. The stored 3 survives, although the next
    // show leaves the field empty because the flag is now "0".
    EXPECT_EQ(database.stored["adquisition/ECGGain"], "3");
    form.FormShow();
    EXPECT_TRUE(form.edDefaultGain->text().isEmpty());
}

TEST_F(GainConfigTest, StudyGainsAreCheckedAfterTheDefaults) {
    // These are the gains of the open study, one per channel, which the form edits in place beside
    // the defaults. They must be set before FormShow, which copies them into the fields.
    form.studyGains = {4, 2, 4};
    form.FormShow();
    EXPECT_EQ(form.edCurrGainChannel[1]->text(), "2.00");
    form.edCurrGainChannel[1]->setText("x");
    EXPECT_EQ(pressOk(form, [&] { form.btOKClick(); }), 0);
    // The default settings are written before the study gains are checked, so the flag is already
    // stored when "x" is refused. The study gain itself keeps its old value of 2.
    EXPECT_EQ(database.stored["adquisition/userDefinedECGGain"], "0");
    EXPECT_EQ(form.studyGains[1], 2);
    form.edCurrGainChannel[1]->setText("1.5");
    EXPECT_EQ(pressOk(form, [&] { form.btOKClick(); }), 1);
    EXPECT_EQ(form.studyGains[1], 1.5);
}

// Two channels start with a range of -4 to 4. Entering 2 for the first one must turn its range
// into -2 to 2, and the third gain field must be disabled because there is no such channel.
TEST_F(GainConfigTest, CommandAppliesOnlyAcceptedGainsToExistingChannels) {
    MemorySignal signal(250, std::vector<std::vector<int>>(2, std::vector<int>(10, 0)));
    signal.getChannel(0)->setRange(-4, 4);
    signal.getChannel(1)->setRange(-4, 4);
    THolterStudy study;
    study.signal = &signal;
    ScriptedModalRunner modals;
    modals.script<TFormGainConfig>([](TFormGainConfig& shown) {
        shown.FormShow();
        EXPECT_FALSE(shown.edCurrGainChannel[2]->isEnabled());
        shown.edCurrGainChannel[0]->setText("2");
        shown.btOKClick();
        return shown.result();
    });
    // Queues a plain result of 2 for the second run of the command. That run must add no save, so
    // the count stays at the one from the accepted run.
    modals.result<TFormGainConfig>(2);
    settingsCommands::configECGGainExecute(database, &study, form);
    EXPECT_EQ(signal.getChannel(0)->getMax(), 2);
    EXPECT_EQ(signal.getChannel(0)->getMin(), -2);
    EXPECT_EQ(database.saved.size(), 1u);
    settingsCommands::configECGGainExecute(database, &study, form);
    EXPECT_EQ(database.saved.size(), 1u);
}

class LeadsConfigTest : public ::testing::Test {
protected:
    SettingsDatabase database;
    ScriptedUserPrompt prompt;
    TFormLeadsConfig form{database};
};

TEST_F(LeadsConfigTest, BlankOrSeparatorNameIsRefusedInOrder) {
    form.FormShow();
    EXPECT_EQ(form.edDefaultLead[0]->currentText(), "Canal 1");
    // No study names were given to the form, so the fields for the current leads are disabled and
    // the OK handler deals with the defaults alone.
    EXPECT_FALSE(form.edCurrLead[0]->isEnabled());
    // A name is refused when it is blank or contains a semicolon, an equals sign or a comma. Inner
    // and outer spaces are allowed and are stored untrimmed, as " aVR " shows.
    struct Case {
        const char* second;
        bool accepted;
    } cases[] = {{"   ", false}, {"V1;V2", false}, {"a=b", false},
                 {"x,y", false}, {" aVR ", true},  {"Mi canal", true}};
    for (const Case& c : cases) {
        database.stored.clear();
        form.edDefaultLead[0]->setEditText("II");
        form.edDefaultLead[1]->setEditText(c.second);
        EXPECT_EQ(pressOk(form, [&] { form.btOKClick(); }), c.accepted ? 1 : 0) << c.second;
        // The leads are checked and written one after the other, so the first name is stored even
        // when the second is refused.
        EXPECT_EQ(database.stored["adquisition/lead1"], "II");
        // Uses count because indexing the map would insert the missing key and hide whether the
        // form had written it.
        EXPECT_EQ(database.stored.count("adquisition/lead2"), c.accepted ? 1u : 0u);
        if (c.accepted) {
            EXPECT_EQ(database.stored["adquisition/lead2"], c.second);
        }
    }
    EXPECT_EQ(prompt.texts().front(), "Debe ingresar una derivación o nombre de canal.");
}

TEST_F(LeadsConfigTest, CommandRenamesOnlyAfterAcceptance) {
    MemorySignal signal(250, std::vector<std::vector<int>>(3, std::vector<int>(10, 0)));
    for (int channel = 0; channel < 3; ++channel) signal.getChannel(channel)->setName("Canal");
    THolterStudy study;
    study.signal = &signal;
    ScriptedModalRunner modals;
    // The first dialog accepts "V5" into its own list, fails on the blank second name and ends
    // with 2. The command must then leave the channel names alone and save nothing.
    modals.script<TFormLeadsConfig>([](TFormLeadsConfig& shown) {
        shown.FormShow();
        shown.edCurrLead[0]->setEditText("V5");
        shown.edCurrLead[1]->setEditText(" ");
        shown.btOKClick();  // refused after the first name was taken
        return 2;
    });
    // The second run changes the third lead and returns the form's own result, so the rename and
    // the single save depend on the OK handler having accepted the names.
    modals.script<TFormLeadsConfig>([](TFormLeadsConfig& shown) {
        shown.FormShow();
        shown.edCurrLead[2]->setEditText("V1");
        shown.btOKClick();
        return shown.result();
    });
    settingsCommands::configECGLeadsExecute(database, &study, form);
    EXPECT_STREQ(signal.getChannel(0)->getName(), "Canal");
    EXPECT_TRUE(database.saved.empty());
    settingsCommands::configECGLeadsExecute(database, &study, form);
    EXPECT_STREQ(signal.getChannel(2)->getName(), "V1");
    EXPECT_EQ(database.saved.size(), 1u);
}

}  // namespace
