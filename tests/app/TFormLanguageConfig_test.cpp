/*
 * Tests the dialog that picks one language for the application and another for reports. The
 * choices come from message catalogues found on disk, so the fixture builds a small locale folder
 * and points the platform layer at it before a form is constructed. Each list is matched by
 * position with a vector of language codes, and that vector supplies the code written to the
 * settings.
 */
#include "app/settings/TFormLanguageConfig.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>

#include "app/support/SettingsDatabase.h"
#include "platform/Errors.h"
#include "platform/text/Translation.h"
#include "tests/support/MoBuilder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/qt/ScriptedUserPrompt.h"

namespace {

class LanguageConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The locale folder and the language are state shared by the whole process, so the old
        // folder is remembered here and put back in TearDown. Otherwise later tests would look for
        // catalogues in this temporary folder.
        previousFolder = platform::localeFolder();
        // The two lists come from different domains: four languages have the application catalogue
        // and two have the report catalogue, so each combo box must look at its own.
        for (const char* code : {"en", "es", "it", "pt"}) addCatalogue(code, "default");
        for (const char* code : {"en", "fr"}) addCatalogue(code, "HolterReport");
        addCatalogue("en", "IsoToLanguageNames", {{"en", "English"}, {"fr", "French"}});
        platform::setLocaleFolder(folder.path());
        platform::setLanguage("en");
    }
    void TearDown() override {
        platform::setLanguage("");
        platform::setLocaleFolder(previousFolder);
    }
    // Writes a catalogue at code/LC_MESSAGES/domain.mo, the usual gettext layout. With no messages
    // the file is still a catalogue, which is enough for its language to be listed.
    void addCatalogue(const std::string& code, const std::string& domain,
                      const std::vector<std::pair<std::string, std::string>>& messages = {}) {
        std::filesystem::path dir = folder / code / "LC_MESSAGES";
        std::filesystem::create_directories(dir);
        writeWholeFile(dir / (domain + ".mo"), buildMo(messages));
    }

    TempFolder folder;
    std::filesystem::path previousFolder;
    SettingsDatabase database;
};

TEST_F(LanguageConfigTest, ListsSystemDefaultThenCataloguesByName) {
    TFormLanguageConfig form(database);
    // The empty code in front stands for the system default, hence five entries for four
    // catalogues. An index in the combo box is also an index into this vector.
    EXPECT_EQ(form.appLanguageCodes, (std::vector<std::string>{"", "en", "es", "it", "pt"}));
    EXPECT_EQ(form.cbAppLanguage->count(), 5);
    EXPECT_EQ(form.cbAppLanguage->itemText(1), "English");
    EXPECT_EQ(form.cbAppLanguage->itemText(2), "es");  // no name in the catalogue
    EXPECT_EQ(form.reportLanguageCodes, (std::vector<std::string>{"", "en", "fr"}));
    EXPECT_EQ(form.cbReportLanguage->itemText(2), "French");
}

TEST_F(LanguageConfigTest, StoredCodeIsMatchedIgnoringCase) {
    // "PT" finds the fifth entry and is written back in the catalogue's spelling, "pt". There is
    // no report catalogue for "de", so that list falls back to index 0 and OK replaces the stored
    // code with an empty one.
    database.stored = {{"language/application", "PT"}, {"language/report", "de"}};
    TFormLanguageConfig form(database);
    form.FormShow();
    EXPECT_EQ(form.cbAppLanguage->currentIndex(), 4);
    EXPECT_EQ(form.cbReportLanguage->currentIndex(), 0);
    form.btOKClick();
    EXPECT_EQ(form.result(), 1);
    EXPECT_EQ(database.stored["language/application"], "pt");
    EXPECT_EQ(database.stored["language/report"], "");
}

TEST_F(LanguageConfigTest, CancelStoresNothing) {
    TFormLanguageConfig form(database);
    form.FormShow();
    form.cbAppLanguage->setCurrentIndex(2);
    // Pressing the real button also tests that it is connected to the handler, which a direct call
    // would miss.
    form.btCancel->click();
    EXPECT_EQ(form.result(), 2);
    EXPECT_TRUE(database.writtenKeys.empty());
}

// Settings whose file cannot be written, as on a full or read-only disk.
class UnwritableSettings : public SettingsDatabase {
public:
    void writeConfigValue(const std::string& key, const std::string&) override {
        throw EHolterError("error writing file: " + key);
    }
};

// The OK button's failed write ends in a message and the dialog stays open;
// nothing leaves through the event loop.
TEST_F(LanguageConfigTest, AFailedWriteOfTheOKButtonIsShownAndTheDialogStays) {
    ScriptedUserPrompt prompt;
    UnwritableSettings unwritable;
    TFormLanguageConfig form(unwritable);
    form.FormShow();
    form.btOK->click();
    // The single text names the application key, so the first failed write ends the attempt and
    // the report key produces no message of its own.
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"error writing file: language/application"});
    EXPECT_EQ(form.result(), 0);
    form.btCancel->click();
    EXPECT_EQ(form.result(), 2);
}

}  // namespace
