/*
 * Turns a QLocale into the formatting module's settings and installs them. formatSettingsFor finds
 * the separator that the locale's short date and short time patterns use, then has
 * formatPatternFor rewrite each pattern character by character, with the module's own separator
 * character in its place. applyUserLocale stores the result as the current settings.
 */
#include "platform/qt/LocaleFormat.h"

#include <clocale>

#include "platform/qt/QtText.h"

namespace platform {

namespace {

// The first character of a date or time format that is no pattern letter and
// not quoted: the locale's separator.
QChar separatorOf(const QString& format, QChar fallback) {
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        else if (!quoted && !c.isLetter() && !c.isSpace())
            return c;
    }
    // Reached when the pattern holds only letters, blanks and quoted text, or is empty.
    return fallback;
}

// Qt letter -> module letter; 0 drops the letter (am/pm markers).
char patternLetter(QChar c) {
    switch (c.unicode()) {
        case u'd':
            return 'd';
        case u'M':
            return 'm';
        case u'y':
            return 'y';
        case u'H':
        case u'h':
            return 'h';
        // The module's m is the month, so minutes need another letter: "HH:mm:ss" becomes
        // "hh:nn:ss".
        case u'm':
            return 'n';
        case u's':
            return 's';
        case u'z':
            return 'z';
        case u'A':
        case u'a':
        case u'P':
        case u'p':
        case u't':
            return 0;
        default:
            // The result is a single byte, so a letter outside ASCII cannot be carried over.
            return static_cast<char>(c.unicode() < 128 ? c.unicode() : '?');
    }
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

}  // namespace

std::string formatPatternFor(const QString& qtFormat, QChar separator, char patternSeparator) {
    std::string pattern;
    bool quoted = false;
    for (const QChar c : qtFormat) {
        if (c == u'\'') quoted = !quoted;
        // Quoted text keeps its quotes and letters: "d 'de' MMM" becomes "d 'de' mmm", the d of
        // "de" not taken for a day.
        if (quoted || c == u'\'') {
            pattern += qtText::toStdString(QString(c));
        } else if (c == separator) {
            pattern += patternSeparator;
        } else if (c.isLetter()) {
            if (const char letter = patternLetter(c)) pattern += letter;
        } else {
            pattern += qtText::toStdString(QString(c));
        }
    }
    // A dropped am/pm marker leaves its blank behind: "h:mm AP" gives "h:nn " before the trim.
    return trimmed(pattern);
}

FormatSettings formatSettingsFor(const QLocale& locale) {
    FormatSettings settings;
    settings.decimalSeparator = qtText::toStdString(locale.decimalPoint());
    settings.thousandSeparator = qtText::toStdString(locale.groupSeparator());
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const QString longTime = locale.timeFormat(QLocale::LongFormat);
    const QChar dateSeparator = separatorOf(date, u'/');
    // The long time pattern is converted with this separator too, as the settings hold one for
    // both; any other punctuation in it is copied as written.
    const QChar timeSeparator = separatorOf(shortTime, u':');
    settings.dateSeparator = qtText::toStdString(QString(dateSeparator));
    settings.timeSeparator = qtText::toStdString(QString(timeSeparator));
    settings.shortDateFormat = formatPatternFor(date, dateSeparator, '/');
    settings.shortTimeFormat = formatPatternFor(shortTime, timeSeparator, ':');
    // Long time formats may name the time zone ("t"); only the clock is kept.
    settings.longTimeFormat = formatPatternFor(longTime, timeSeparator, ':');
    return settings;
}

void applyUserLocale() {
    setFormatSettings(formatSettingsFor(QLocale()));
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace platform
