/*
 * Checks the way from a locale name to one of the program's languages, and that applying it
 * changes the texts of both the program and Qt.
 */
#include "platform/qtcore/LocaleLanguage.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>

#include "platform/numbers/Formatting.h"
#include "platform/text/Translation.h"

// Only the language part counts, up to "_", "-", "." or "@", and it has to match whole: "est_EE"
// begins with "es" but gives English.
TEST(LocaleLanguage, ALocaleNameGivesOneOfTheProgramsLanguagesElseEnglish) {
    const struct {
        const char* locale;
        const char* language;
    } cases[] = {
        {"es_AR.UTF-8", "es"}, {"es", "es"},    {"en_US", "en"}, {"pt_BR", "pt"}, {"pt-PT", "pt"},
        {"it_IT@euro", "it"},  {"de_DE", "en"}, {"C", "en"},     {"", "en"},      {"est_EE", "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::languageOfLocale(c.locale), c.language) << c.locale;
}

// The language of QLocale() reaches the program's texts, the month names of
// the formats and Qt's own texts.
TEST(LocaleLanguage, TheLocalesLanguageIsAppliedEverywhere) {
    const platform::FormatSettings formats = platform::formatSettings();
    QLocale::setDefault(QLocale("it_IT"));
    platform::applyLocaleLanguage();
    EXPECT_EQ(platform::language(), "it");
    // The month names count from 0, so 11 is December.
    EXPECT_EQ(platform::formatSettings().longMonthNames[11], "dicembre");
    const QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&').toStdString(), "Annulla");
    // Locale, language and formats are process-wide; later tests need them put back.
    QLocale::setDefault(QLocale::system());
    platform::applyLanguage("en");
    platform::setLanguage("");
    platform::setFormatSettings(formats);
}
