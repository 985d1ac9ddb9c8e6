/*
 * Checks platform's format settings from the pure conversions up to the global state: a table of
 * locales, then single patterns, then the user's locale applied to the whole process. Only the
 * last test changes shared state, and it resets that at its end.
 */
#include "platform/qt/LocaleFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>

TEST(UserLocaleFormats, LocalesBecomeTheModulesSettings) {
    const struct {
        const char* locale;
        const char* decimal;
        const char* thousands;
        const char* dateSeparator;
        const char* shortDate;
        // Minutes are nn, as m is the month: en_US has h:nn beside m/d/yy.
        const char* shortTime;
        const char* longTime;
    } cases[] = {
        {"es_AR", ",", ".", "/", "d/m/yy", "hh:nn", "hh:nn:ss"},
        {"de_DE", ",", ".", ".", "dd/mm/yy", "hh:nn", "hh:nn:ss"},
        {"en_US", ".", ",", "/", "m/d/yy", "h:nn", "h:nn:ss"},
        {"pt_BR", ",", ".", "/", "dd/mm/yyyy", "hh:nn", "hh:nn:ss"},
    };
    for (const auto& c : cases) {
        const platform::FormatSettings settings = platform::formatSettingsFor(QLocale(c.locale));
        EXPECT_EQ(settings.decimalSeparator, c.decimal) << c.locale;
        EXPECT_EQ(settings.thousandSeparator, c.thousands) << c.locale;
        EXPECT_EQ(settings.dateSeparator, c.dateSeparator) << c.locale;
        EXPECT_EQ(settings.timeSeparator, ":") << c.locale;
        EXPECT_EQ(settings.shortDateFormat, c.shortDate) << c.locale;
        EXPECT_EQ(settings.shortTimeFormat, c.shortTime) << c.locale;
        EXPECT_EQ(settings.longTimeFormat, c.longTime) << c.locale;
    }
}

TEST(UserLocaleFormats, QuotedTextAndForeignSeparatorsSurvive) {
    // The h given as separator stands inside quotes here, so it stays and no colon replaces it; mm
    // after the hours becomes nn.
    EXPECT_EQ(platform::formatPatternFor("HH'h'mm", u'h', ':'), "hh'h'nn");
    EXPECT_EQ(platform::formatPatternFor("yyyy-MM-dd", u'-', '/'), "yyyy/mm/dd");
}

TEST(UserLocaleFormats, ApplyingTheUserLocaleLeavesNumbersInFilesAlone) {
    const platform::FormatSettings before = platform::formatSettings();
    QLocale::setDefault(QLocale("es_AR"));
    // Takes the environment's numeric locale, so the "C" expected below has to come from
    // applyUserLocale().
    std::setlocale(LC_NUMERIC, "");
    platform::applyUserLocale();
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(platform::formatSettings().decimalSeparator, ",");
    // Process-wide settings, which would reach later tests; the checks above are EXPECTs, so a
    // failed one still gets here.
    QLocale::setDefault(QLocale::c());
    platform::setFormatSettings(before);
}
