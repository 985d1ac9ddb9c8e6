#include "platform/qt/QtTranslations.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QPushButton>

namespace {

// The caption of a standard Cancel button (the accelerator marker left out:
// platform themes differ in showing it).
std::string cancelText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text().remove('&').toStdString();
}

struct LanguageCase {
    const char* language;
    const char* cancel;
};

class QtTranslations : public ::testing::TestWithParam<LanguageCase> {
protected:
    void TearDown() override { platform::installQtTranslations("en"); }
};

TEST_P(QtTranslations, StandardButtonsFollowTheLanguage) {
    EXPECT_TRUE(platform::installQtTranslations(GetParam().language));
    EXPECT_EQ(cancelText(), GetParam().cancel);
}

// The source texts are Spanish; Portuguese takes the catalogue Qt ships for Brazil.
INSTANTIATE_TEST_SUITE_P(Languages, QtTranslations,
                         ::testing::Values(LanguageCase{"", "Cancelar"},
                                           LanguageCase{"es", "Cancelar"},
                                           LanguageCase{"it", "Annulla"},
                                           LanguageCase{"pt", "Cancelar"},
                                           LanguageCase{"en", "Cancel"}));

TEST(QtTranslationsSwitch, AnotherLanguageReplacesTheFirst) {
    platform::installQtTranslations("it");
    platform::installQtTranslations("en");
    EXPECT_EQ(cancelText(), "Cancel");
}

TEST(QtTranslationsSwitch, UnknownLanguageLeavesQtsEnglish) {
    platform::installQtTranslations("it");
    EXPECT_FALSE(platform::installQtTranslations("xx"));
    EXPECT_EQ(cancelText(), "Cancel");
}

}  // namespace
