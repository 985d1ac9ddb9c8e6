/*
 * Checks how a QLocale's formats become the separators and patterns of platform::FormatSettings,
 * and how those settings then write a date. Table tests compare the exact patterns that
 * formatPatternFor and formatSettingsFor give, and others carry the settings on to formatDateTime
 * with one fixed moment. The current settings and the default QLocale are shared by the whole
 * process, so the tests that change the settings save them first and put them back at the end.
 */
#include "platform/qtcore/LocaleFormat.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <clocale>
#include <cstdio>

#include "platform/numbers/DateTime.h"

namespace {

// Tuesday, 1 December 2026, 06:41:05.
double fixedMoment() { return *platform::encodeDateTime({2026, 12, 1, 6, 41, 5, 0}); }

// A text holds a pattern letter left unwritten when one of its words is
// made of pattern letters only ("mmm", "yyyy", "t"), or "()" is left empty.
bool holdsPatternLetters(const std::string& text) {
    // A letter of any script on either side rules a run out, so letters inside real words do not
    // count: in "martes" the "m" is followed by "a" and the "t" comes after "r", while "mmm"
    // standing alone matches.
    const QString words = QString::fromStdString(text);
    static const QRegularExpression patternWord(
        QStringLiteral("(?<!\\p{L})[dmyhnsztcDMYHNSZTC]+(?!\\p{L})"));
    return words.contains(patternWord) || words.contains(u"()");
}

}  // namespace

// Qt tells month from minute by case (M and m); the module's patterns are in lower case, so
// minutes become "nn" and "mm" stays the month. The en_US times come out without their AM/PM mark.
TEST(UserLocaleFormats, LocalesBecomeTheModulesSettings) {
    const struct {
        const char* locale;
        const char* decimal;
        const char* thousands;
        const char* dateSeparator;
        const char* shortDate;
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
        // The time separator is ":" in every row, so the table has no column for it.
        EXPECT_EQ(settings.timeSeparator, ":") << c.locale;
        EXPECT_EQ(settings.shortDateFormat, c.shortDate) << c.locale;
        EXPECT_EQ(settings.shortTimeFormat, c.shortTime) << c.locale;
        EXPECT_EQ(settings.longTimeFormat, c.longTime) << c.locale;
    }
}

// The second argument is the separator as the Qt format writes it, the third the mark the pattern
// uses for it. A quoted "h" stays text even when "h" is also the separator; an unquoted "-"
// becomes "/".
TEST(UserLocaleFormats, QuotedTextAndForeignSeparatorsSurvive) {
    EXPECT_EQ(platform::formatPatternFor("HH'h'mm", u'h', ':'), "hh'h'nn");
    EXPECT_EQ(platform::formatPatternFor("yyyy-MM-dd", u'-', '/'), "yyyy/mm/dd");
}

TEST(UserLocaleFormats, ApplyingTheUserLocaleLeavesNumbersInFilesAlone) {
    const platform::FormatSettings before = platform::formatSettings();
    QLocale::setDefault(QLocale("es_AR"));
    // The environment may name a locale with a decimal comma. applyUserLocale has to bring
    // LC_NUMERIC back to "C", or snprintf would write "2,5", while the program's own settings
    // still take the comma of es_AR.
    std::setlocale(LC_NUMERIC, "");
    platform::applyUserLocale();
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", 2.5);
    EXPECT_STREQ(text, "2.5");
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_EQ(platform::formatSettings().decimalSeparator, ",");
    QLocale::setDefault(QLocale::c());
    platform::setFormatSettings(before);
}

// The zone (t) and the AM/PM mark have no place in the patterns. With them go the blanks, comma or
// brackets that served only them: "HH:mm:ss, tttt" gives "hh:nn:ss". Brackets that still hold a
// field stay, as in "(HH:mm t)", and so does quoted text.
TEST(UserLocaleFormats, DroppedFieldsTakeTheirBlanksAndBrackets) {
    const struct {
        const char16_t* qtFormat;
        const char* pattern;
    } cases[] = {
        {u"H:mm:ss (t)", "h:nn:ss"},
        {u"h:mm:ss AP t", "h:nn:ss"},
        {u"h:mm\u202fa", "h:nn"},
        {u"AP h:mm", "h:nn"},
        {u"(t) HH:mm", "hh:nn"},
        {u"HH:mm:ss, tttt", "hh:nn:ss"},
        {u"(HH:mm t)", "(hh:nn)"},
        {u"HH 'Uhr' t", "hh 'Uhr'"},
        {u"HH:mm:ss.zzz t", "hh:nn:ss.zzz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::formatPatternFor(QString::fromUtf16(c.qtFormat), u':', ':'), c.pattern)
            << QString::fromUtf16(c.qtFormat).toStdString();
}

// "/" and ":" stand for separators in a pattern, so with no separator given they are quoted to
// stay plain text. "ddddd" is "dddd" and "d" to Qt but the short date in a pattern, hence the
// empty quotes between them. A single "y" is text to Qt and is quoted, and a text holding an
// apostrophe goes in double quotes.
TEST(UserLocaleFormats, EveryFieldAndLiteralKeepsItsMeaning) {
    const struct {
        const char16_t* qtFormat;
        const char* pattern;
    } cases[] = {
        {u"dddd, d 'de' MMMM 'de' yyyy", "dddd, d 'de' mmmm 'de' yyyy"},
        {u"ddd d MMM yy", "ddd d mmm yy"},
        {u"ddddd", "dddd''d"},
        {u"'o''clock' H", "\"o'clock\" h"},
        {u"yyyy\u5e74M\u6708d\u65e5", "yyyy'\u5e74'm'\u6708'd'\u65e5'"},
        {u"d.M.y", "d.m.'y'"},
        {u"d/M HH:mm", "d'/'m hh':'nn"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::formatPatternFor(QString::fromUtf16(c.qtFormat), {}, '/'), c.pattern)
            << QString::fromUtf16(c.qtFormat).toStdString();
}

TEST(UserLocaleFormats, EveryLocaleWritesItsDatesAndTimesInFull) {
    const struct {
        const char* locale;
        const char* shortDate;
        const char* longDate;
        const char* shortTime;
        const char* longTime;
    } cases[] = {
        {"C", "1 Dec 2026", "Tuesday, 1 December 2026", "06:41:05", "06:41:05"},
        {"en_US", "12/1/26", "Tuesday, December 1, 2026", "6:41", "6:41:05"},
        {"en_GB", "01/12/2026", "Tuesday, 1 December 2026", "06:41", "06:41:05"},
        {"es_ES", "1/12/26", "martes, 1 de diciembre de 2026", "6:41", "6:41:05"},
        {"es_AR", "1/12/26", "martes, 1 de diciembre de 2026", "06:41", "06:41:05"},
        {"it_IT", "01/12/26", "martedì 1 dicembre 2026", "06:41", "06:41:05"},
        {"pt_BR", "01/12/2026", "terça-feira, 1 de dezembro de 2026", "06:41", "06:41:05"},
        {"de_DE", "01.12.26", "Dienstag, 1. Dezember 2026", "06:41", "06:41:05"},
    };
    for (const auto& c : cases) {
        const platform::FormatSettings settings = platform::formatSettingsFor(QLocale(c.locale));
        // In a pattern "ddddd" and "dddddd" stand for the whole short and long date, "t" and "tt"
        // for the short and long time, so each lookup goes through the settings made from the
        // locale.
        const struct {
            const char* pattern;
            const char* text;
        } texts[] = {
            {"ddddd", c.shortDate}, {"dddddd", c.longDate}, {"t", c.shortTime}, {"tt", c.longTime}};
        for (const auto& t : texts) {
            const std::string text = platform::formatDateTime(t.pattern, fixedMoment(), settings);
            EXPECT_EQ(text, t.text) << c.locale << " " << t.pattern;
            EXPECT_FALSE(holdsPatternLetters(text)) << c.locale << " " << text;
        }
    }
}

TEST(UserLocaleFormats, NamesFollowTheInterfaceLanguage) {
    const platform::FormatSettings before = platform::formatSettings();
    // Starting from the C locale's patterns shows that applyInterfaceLanguage changes the names
    // alone: the long date keeps its order and gets no "de", as "martes, 1 diciembre 2026".
    platform::setFormatSettings(platform::formatSettingsFor(QLocale::c()));
    platform::applyInterfaceLanguage("es");
    EXPECT_EQ(platform::formatDateTime("ddddd", fixedMoment()), "1 dic 2026");
    EXPECT_EQ(platform::formatDateTime("dddddd", fixedMoment()), "martes, 1 diciembre 2026");
    platform::applyInterfaceLanguage("pt_BR");
    EXPECT_EQ(platform::formatDateTime("ddd d mmm", fixedMoment()), "ter. 1 dez.");
    platform::setFormatSettings(before);
}
