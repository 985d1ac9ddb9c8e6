#include "platform/qtcore/QtTranslations.h"

#include <gtest/gtest.h>

#include <QAbstractFileIconProvider>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>

#include "platform/text/Translation.h"

namespace {

// The caption of a standard Cancel button (the accelerator marker left out:
// platform themes differ in showing it).
std::string cancelText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text().remove('&').toStdString();
}

// The type a file dialog gives a folder.
std::string folderType() {
    return QAbstractFileIconProvider().type(QFileInfo(QDir::tempPath())).toStdString();
}

struct LanguageCase {
    const char* language;
    const char* cancel;
    const char* folder;
};

class QtTranslations : public ::testing::TestWithParam<LanguageCase> {
protected:
    void TearDown() override {
        platform::setLanguage("");
        platform::installQtTranslations("en");
    }
};

TEST_P(QtTranslations, StandardButtonsFollowTheLanguage) {
    EXPECT_TRUE(platform::installQtTranslations(GetParam().language));
    EXPECT_EQ(cancelText(), GetParam().cancel);
}

// Qt's catalogues lack the file dialogs' type names in some languages; the
// program's own give them in the application language.
TEST_P(QtTranslations, FileDialogsNameAFolderInTheLanguage) {
    platform::setLanguage(GetParam().language);
    platform::installQtTranslations(GetParam().language);
    EXPECT_EQ(folderType(), GetParam().folder);
}

// The source texts are Spanish; Portuguese takes the catalogue Qt ships for Brazil.
INSTANTIATE_TEST_SUITE_P(Languages, QtTranslations,
                         ::testing::Values(LanguageCase{"", "Cancelar", "Carpeta"},
                                           LanguageCase{"es", "Cancelar", "Carpeta"},
                                           LanguageCase{"it", "Annulla", "Cartella"},
                                           LanguageCase{"pt", "Cancelar", "Pasta"},
                                           LanguageCase{"en", "Cancel", "Folder"}));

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
