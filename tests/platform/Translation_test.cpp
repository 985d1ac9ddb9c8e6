/*
 * Checks the lookup of translated texts by language and domain, against the build's catalogues and
 * small ones written to temporary folders. The locale folder and the languages are settings that
 * outlast a test, so the fixture puts them back before and after each one. A test that needs its
 * own catalogues writes them first, then points the locale folder at them and picks a language.
 */
#include "platform/text/Translation.h"

#include <gtest/gtest.h>

#include "tests/support/MoBuilder.h"
#include "tests/support/TempFolder.h"

using namespace platform;

namespace {

// Every test starts from the built catalogues and the source language.
class Translation : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        // The argument is evaluated before the call, so the first reset reads the starting folder
        // before anything replaces it.
        setLocaleFolder(builtFolder());
        setLanguage("");
        // An empty language here makes the domain follow setLanguage again.
        setDomainLanguage("HolterReport", "");
    }
    static std::filesystem::path builtFolder() {
        // Kept from the first call on: read later, localeFolder() could give a test's temporary
        // folder.
        static const std::filesystem::path folder = localeFolder();
        return folder;
    }
    static void addCatalogue(const TempFolder& dir, const std::string& lang,
                             const std::string& domain, const std::string& bytes) {
        std::filesystem::create_directories(dir / lang / "LC_MESSAGES");
        writeWholeFile(dir.path() / lang / "LC_MESSAGES" / (domain + ".mo"), bytes);
    }
};

}  // namespace

TEST_F(Translation, SourceLanguageGivesTextsUnchanged) {
    EXPECT_EQ(translate("Canal %i"), "Canal %i");
    EXPECT_EQ(translateIn("TypeLabels", "%U"), "%U");
}

// The catalogue compiled from locale/en/default.po by the build.
TEST_F(Translation, BuiltEnglishCatalogueTranslates) {
    setLanguage("en");
    EXPECT_EQ(language(), "en");
    EXPECT_EQ(translate("Canal %i"), "Channel %i");
    EXPECT_EQ(translate("RR prematuro"), "Premature RR");
    // A text without an entry comes back as it was given.
    EXPECT_EQ(translate("texto sin entrada"), "texto sin entrada");
    EXPECT_EQ(translateIn("TypeLabels", "texto sin entrada"), "texto sin entrada");
    setLanguage("en_GB.UTF-8");
    EXPECT_EQ(translate("Canal %i"), "Channel %i");
    const auto languages = availableLanguages("default");
    EXPECT_NE(std::find(languages.begin(), languages.end(), "en"), languages.end());
}

TEST_F(Translation, ReportLanguageIsChosenApart) {
    TempFolder dir;
    addCatalogue(dir, "en", "default", buildMo({{"Canal %i", "Channel %i"}}));
    addCatalogue(dir, "en", "HolterReport", buildMo({{"Informe", "Report"}}));
    // Italian has a catalogue for this domain alone, so the report can differ from the rest of the
    // program, which stays in English.
    addCatalogue(dir, "it", "HolterReport", buildMo({{"Informe", "Referto"}}));
    setLocaleFolder(dir.path());
    setLanguage("en");
    setDomainLanguage("HolterReport", "it");
    EXPECT_EQ(translate("Canal %i"), "Channel %i");
    EXPECT_EQ(translateIn("HolterReport", "Informe"), "Referto");
    setDomainLanguage("HolterReport", "");
    EXPECT_EQ(translateIn("HolterReport", "Informe"), "Report");
    EXPECT_EQ(availableLanguages("HolterReport"), (std::vector<std::string>{"en", "it"}));
}

TEST_F(Translation, DamagedCatalogueLeavesTextsUntranslated) {
    TempFolder dir;
    std::string bytes = buildMo({{"Canal %i", "Channel %i"}});
    // The catalogue loses its last four bytes, and the lookup must then give the source text,
    // neither failing nor returning part of a translation.
    bytes.resize(bytes.size() - 4);
    addCatalogue(dir, "en", "default", bytes);
    setLocaleFolder(dir.path());
    setLanguage("en");
    EXPECT_EQ(translate("Canal %i"), "Canal %i");
}

TEST_F(Translation, EnvironmentNamesTheDefaultFolder) {
    // The test runner points RERIDAVO_LOCALE_DIR at the build's catalogues;
    // run by hand, the folder beside the executable is found instead.
    EXPECT_TRUE(std::filesystem::exists(builtFolder() / "en" / "LC_MESSAGES" / "default.mo"));
}
