/*
 * Checks the settings store, which keeps key and value texts in an INI file and falls back on
 * built-in defaults. The fixture points the store at a temporary folder through an environment
 * variable, so each test starts without stored values. Tests write through one store and read back
 * through the same one, a second one or the file itself, which shows that values live on disk and
 * not just in the object. The default of some keys depends on the type labels and the current
 * language, which the fixture sets up and resets.
 */
#include "storage/TSettingsStore.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/text/Translation.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestTypeLabels.h"

namespace {

namespace fs = std::filesystem;

// A temporary configuration folder that the store finds through
// RERIDAVO_CONFIG_DIR, removed afterwards.
class SettingsStoreTest : public ::testing::Test {
protected:
    // The colorCode/ defaults are looked up by type label, so the test labels must be in place
    // before a key is read.
    void SetUp() override { useTestTypeLabels(); }
    // The language is shared by the whole process; without this reset, a test that changes it
    // would alter the default texts seen by later ones.
    void TearDown() override { platform::setLanguage(""); }

    // The order of these three members matters: the folder path comes from temp, and the variable
    // is set from the path. They are destroyed in reverse, so the variable is restored before the
    // folder goes.
    TempFolder temp;
    fs::path folder = temp.path();
    ScopedEnv configDir{"RERIDAVO_CONFIG_DIR", folder.string()};
};

// One key with its expected default. An empty expectation covers both known keys without a default
// text and unknown keys; "Filter/noise" and "filter/noise " show that case and a trailing space
// count.
struct DefaultCase {
    const char* key;
    const char* expected;
};

// The built-in defaults with the source-language texts and the test labels
// "N", "V", "F", "S", "P", "U".
const DefaultCase kDefaultCases[] = {
    {"adquisition/ECGGain", "4.00"},
    {"adquisition/userDefinedECGGain", "0"},
    {"filter/baseline", "yes"},
    {"filter/noise", "notch50hz"},
    {"adquisition/lead1", "Canal 1"},
    {"adquisition/lead2", "Canal 2"},
    {"adquisition/lead3", "Canal 3"},
    {"adquisition/source", "Memory card"},
    {"analysis/ST/depressionLimit", "1.0"},
    {"analysis/ST/elevationLimit", "1.0"},
    {"analysis/arrhythmia/pauseInterval", "2.0"},
    {"analysis/arrhythmia/tachycardiaBPMLimit", "120"},
    {"analysis/arrhythmia/bradycardiaBPMLimit", "60"},
    {"analysis/HRV/awakeStartTime", "12:00"},
    {"analysis/HRV/awakeEndTime", "18:00"},
    {"analysis/HRV/asleepStartTime", "00:00"},
    {"analysis/HRV/asleepEndTime", "06:00"},
    {"colorCode/N", "0"},
    {"colorCode/V", "255"},
    {"colorCode/F", "127"},
    {"colorCode/S", "16711680"},
    {"colorCode/P", ""},
    {"colorCode/U", "49087"},
    {"colorCode/X", ""},
    {"colorCode/", ""},
    {"colorGroup/name", "default"},
    {"language/application", ""},
    {"language/report", ""},
    {"institution/name", ""},
    {"institution/printSign", ""},
    {"Filter/noise", ""},
    {"filter/noise ", ""},
    {"", ""},
};

TEST_F(SettingsStoreTest, EveryKeyReadsItsBuiltInDefaultWhenNothingIsStored) {
    TSettingsStore store;
    for (const DefaultCase& c : kDefaultCases) {
        EXPECT_EQ(TSettingsStore::defaultValue(c.key), c.expected) << c.key;
        EXPECT_EQ(store.readValue(c.key), c.expected) << c.key;
        // readValue() falls back on the default, while readStoredValue() tells that nothing was
        // stored by returning an empty text.
        EXPECT_EQ(store.readStoredValue(c.key), "") << c.key;
    }
    EXPECT_FALSE(fs::exists(store.path())) << "reading must not create the file";
}

TEST_F(SettingsStoreTest, LivesInTheIniFileOfTheDatabaseRegistryKey) {
    TSettingsStore store;
    EXPECT_EQ(store.path(), folder / "Ravudu" / "Reridavo Zuvoru 3" / "DB.ini");
    store.writeValue("filter/noise", "no");

    // The file is read while the store still exists, so a write must reach the disk at once and
    // not wait for the destructor.
    const std::string text = readWholeFile(store.path());
    EXPECT_NE(text.find("[Config]"), std::string::npos) << text;
    EXPECT_NE(text.find("filter/noise=no"), std::string::npos) << text;
}

TEST_F(SettingsStoreTest, WrittenValuesReadBackWholeInANewStore) {
    const std::string longValue(5000, 'x');
    // Quotes, the equals sign, the backslash and square brackets can all have a meaning in INI
    // files, and the accents are not ASCII; each must come back unchanged.
    const std::string latin = "Clínica San José = \"norte\" \\ [sala 2]";
    {
        TSettingsStore store;
        store.writeValue("institution/name", latin);
        store.writeValue("institution/data[0]", longValue);
        store.writeValue("filter/noise", "lowpass35hz");
        store.writeValue("adquisition/source", "USB");
    }
    // A second store has nothing in memory from the first, so these values can only come from the
    // file.
    TSettingsStore again;
    EXPECT_EQ(again.readValue("institution/name"), latin);
    EXPECT_EQ(again.readValue("institution/data[0]"), longValue);
    EXPECT_EQ(again.readValue("filter/noise"), "lowpass35hz");
    EXPECT_EQ(again.readValue("adquisition/source"), "USB");
}

TEST_F(SettingsStoreTest, AnEmptyValueReturnsTheKeyToItsDefault) {
    TSettingsStore store;
    store.writeValue("filter/baseline", "no");
    ASSERT_EQ(store.readValue("filter/baseline"), "no");
    // Writing an empty text acts as removal: the stored value reads as empty and "yes" shows
    // through again. An empty text therefore cannot be stored in place of a default.
    store.writeValue("filter/baseline", "");
    EXPECT_EQ(store.readValue("filter/baseline"), "yes");
    EXPECT_EQ(store.readStoredValue("filter/baseline"), "");
}

TEST_F(SettingsStoreTest, AValueStoredForAColourLabelOverridesItsDefault) {
    TSettingsStore store;
    store.writeValue("colorCode/V", "65280");
    EXPECT_EQ(store.readValue("colorCode/V"), "65280");
    // Storing a colour for one label leaves the default of the others alone.
    EXPECT_EQ(store.readValue("colorCode/N"), "0");
}

TEST_F(SettingsStoreTest, ValuesEditedOutsideTheProgramAreSeen) {
    TSettingsStore store;
    store.writeValue("filter/noise", "no");
    {
        // Replaces the file behind the store's back. The inner scope closes the stream, so the
        // text is flushed before the store reads again.
        std::ofstream out(store.path(), std::ios::trunc);
        out << "[Config]\nfilter/noise=notch60hz\n";
    }
    // The store wrote "no" itself, so a copy kept in memory would give that; the value has to be
    // read from the file each time.
    EXPECT_EQ(store.readValue("filter/noise"), "notch60hz");
}

TEST_F(SettingsStoreTest, LeadDefaultsFollowTheLanguageButTheSourceDefaultDoesNot) {
    const auto languages = platform::availableLanguages("default");
    // The translated text needs an installed catalogue; where there is none the test is skipped,
    // not failed.
    if (std::find(languages.begin(), languages.end(), "en") == languages.end())
        GTEST_SKIP() << "no English catalogue in " << platform::localeFolder();
    platform::setLanguage("en");
    TSettingsStore store;
    EXPECT_EQ(store.readValue("adquisition/lead2"), "Channel 2");
    EXPECT_EQ(store.readValue("adquisition/source"), "Memory card");
    platform::setLanguage("");
    // The same store object gives the other text after the switch, so the default is worked out on
    // each read and not fixed at construction.
    EXPECT_EQ(store.readValue("adquisition/lead2"), "Canal 2");
}

}  // namespace
