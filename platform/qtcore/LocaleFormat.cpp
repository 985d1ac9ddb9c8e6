#include "platform/qtcore/LocaleFormat.h"

#include <algorithm>
#include <clocale>
#include <vector>

#include "platform/qtcore/QtText.h"

namespace platform {

namespace {

// One piece of a Qt date or time format: a field the module writes, a field
// it has no use for (am/pm, time zone), or literal text, quoted or not.
struct FormatPiece {
    enum Kind { Field, Dropped, Quoted, Plain } kind;
    QString text;  // the field's letters, or the literal text without quotes
};

// How many letters of the run of `c` at `at` Qt reads as one field; 0 when
// `c` starts none.
qsizetype qtFieldLength(const QString& format, qsizetype at) {
    const QChar c = format[at];
    qsizetype run = 1;
    while (at + run < format.size() && format[at + run] == c) ++run;
    switch (c.unicode()) {
        case u'd':
        case u'M':
        case u't':
            return std::min<qsizetype>(run, 4);
        case u'y':
            return run >= 4 ? 4 : run >= 2 ? 2 : 0;
        case u'h':
        case u'H':
        case u'm':
        case u's':
            return std::min<qsizetype>(run, 2);
        case u'z':
            return run >= 3 ? 3 : 1;
        case u'a':
        case u'A': {
            const bool withP = at + 1 < format.size() && format[at + 1].toLower() == u'p';
            return withP ? 2 : 1;
        }
        default:
            return 0;
    }
}

void addLiteral(std::vector<FormatPiece>& pieces, FormatPiece::Kind kind, QChar c) {
    if (pieces.empty() || pieces.back().kind != kind) pieces.push_back({kind, {}});
    pieces.back().text += c;
}

// Qt's reading of a format: text in single quotes is literal, and "''" is a
// quote inside quoted text or out of it.
std::vector<FormatPiece> piecesOf(const QString& format) {
    std::vector<FormatPiece> pieces;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        if (c == u'\'') {
            const bool doubled = i + 1 < format.size() && format[i + 1] == u'\'';
            if (doubled) addLiteral(pieces, FormatPiece::Quoted, c);
            quoted = doubled ? quoted : !quoted;
            i += doubled ? 2 : 1;
        } else if (const qsizetype length = quoted ? 0 : qtFieldLength(format, i)) {
            const bool dropped = c == u't' || c.toLower() == u'a';
            pieces.push_back(
                {dropped ? FormatPiece::Dropped : FormatPiece::Field, format.mid(i, length)});
            i += length;
        } else {
            addLiteral(pieces, quoted ? FormatPiece::Quoted : FormatPiece::Plain, c);
            ++i;
        }
    }
    return pieces;
}

bool isOpening(QChar c) { return c == u'(' || c == u'[' || c == u'{'; }
bool isClosing(QChar c) { return c == u')' || c == u']' || c == u'}'; }

// The pieces without the dropped fields. Each takes along the plain text
// before it (back to the previous field or quoted text) and, for every
// opening bracket there, the blanks and closing bracket after it; one at
// the start takes the plain text after it ("H:mm:ss (t)" -> "H:mm:ss",
// "AP h:mm" -> "h:mm").
std::vector<FormatPiece> withoutDroppedFields(std::vector<FormatPiece> pieces) {
    std::vector<FormatPiece> kept;
    int closings = 0;
    bool atStart = false;
    for (FormatPiece& piece : pieces) {
        if (piece.kind == FormatPiece::Dropped) {
            if (!kept.empty() && kept.back().kind == FormatPiece::Plain) {
                closings += static_cast<int>(
                    std::count_if(kept.back().text.begin(), kept.back().text.end(), isOpening));
                kept.pop_back();
            }
            atStart = kept.empty();
            continue;
        }
        if (piece.kind == FormatPiece::Plain) {
            if (atStart) piece.text.clear();
            while (closings > 0 && !piece.text.isEmpty() &&
                   (piece.text.front().isSpace() || isClosing(piece.text.front()))) {
                if (isClosing(piece.text.front())) --closings;
                piece.text.remove(0, 1);
            }
        }
        closings = 0;
        atStart = false;
        if (!piece.text.isEmpty()) kept.push_back(piece);
    }
    return kept;
}

// A Qt field in the module's letters (the module ignores letter case).
std::string fieldPattern(const QString& field) {
    const auto length = static_cast<std::size_t>(field.size());
    switch (field.front().unicode()) {
        case u'd':
            return std::string(length, 'd');
        case u'M':
            return std::string(length, 'm');
        case u'y':
            return std::string(length, 'y');
        case u'h':
        case u'H':
            return std::string(length, 'h');
        case u'm':
            return std::string(length, 'n');
        case u's':
            return std::string(length, 's');
        default:
            return std::string(length, 'z');
    }
}

// Literal text in the module's quotes (CLDR formats hold no text with both
// kinds of quote).
std::string quotedText(const QString& text) {
    const std::string quote = text.contains(u'\'') ? "\"" : "'";
    return quote + qtText::toStdString(text) + quote;
}

// Unquoted text: the locale's separator becomes the module's; letters,
// quotes and the module's own separators are quoted so that they are copied.
std::string plainText(const QString& text, QChar separator, char patternSeparator) {
    std::string pattern;
    QString literal;
    for (const QChar c : text) {
        if (c.isLetter() || c == u'\'' || c == u'"' ||
            ((c == u'/' || c == u':') && c != separator)) {
            literal += c;
            continue;
        }
        if (!literal.isEmpty()) pattern += quotedText(literal);
        literal.clear();
        pattern +=
            c == separator ? std::string(1, patternSeparator) : qtText::toStdString(QString(c));
    }
    if (!literal.isEmpty()) pattern += quotedText(literal);
    return pattern;
}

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
    return fallback;
}

std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    while (!text.empty() && text.front() == ' ') text.erase(text.begin());
    return text;
}

void setDateNames(FormatSettings& settings, const QLocale& locale) {
    for (int month = 1; month <= 12; ++month) {
        const auto at = static_cast<std::size_t>(month - 1);
        settings.shortMonthNames[at] =
            qtText::toStdString(locale.monthName(month, QLocale::ShortFormat));
        settings.longMonthNames[at] =
            qtText::toStdString(locale.monthName(month, QLocale::LongFormat));
    }
    // The module counts from Sunday, Qt from Monday (1) to Sunday (7).
    for (std::size_t day = 0; day < 7; ++day) {
        const int qtDay = day == 0 ? 7 : static_cast<int>(day);
        settings.shortDayNames[day] =
            qtText::toStdString(locale.dayName(qtDay, QLocale::ShortFormat));
        settings.longDayNames[day] =
            qtText::toStdString(locale.dayName(qtDay, QLocale::LongFormat));
    }
}

}  // namespace

std::string formatPatternFor(const QString& qtFormat, QChar separator, char patternSeparator) {
    std::string pattern;
    for (const FormatPiece& piece : withoutDroppedFields(piecesOf(qtFormat))) {
        if (piece.kind == FormatPiece::Field) {
            const std::string field = fieldPattern(piece.text);
            // Two fields of one letter must not read as one longer field.
            if (!pattern.empty() && pattern.back() == field.front()) pattern += "''";
            pattern += field;
        } else if (piece.kind == FormatPiece::Quoted) {
            pattern += quotedText(piece.text);
        } else {
            pattern += plainText(piece.text, separator, patternSeparator);
        }
    }
    return trimmed(pattern);
}

FormatSettings formatSettingsFor(const QLocale& locale) {
    FormatSettings settings;
    settings.decimalSeparator = qtText::toStdString(locale.decimalPoint());
    settings.thousandSeparator = qtText::toStdString(locale.groupSeparator());
    const QString date = locale.dateFormat(QLocale::ShortFormat);
    const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
    const QChar dateSeparator = separatorOf(date, u'/');
    const QChar timeSeparator = separatorOf(shortTime, u':');
    settings.dateSeparator = qtText::toStdString(QString(dateSeparator));
    settings.timeSeparator = qtText::toStdString(QString(timeSeparator));
    settings.shortDateFormat = formatPatternFor(date, dateSeparator, '/');
    // Long dates write their punctuation as it stands ("d 'de' MMMM, yyyy").
    settings.longDateFormat = formatPatternFor(locale.dateFormat(QLocale::LongFormat), {}, '/');
    settings.shortTimeFormat = formatPatternFor(shortTime, timeSeparator, ':');
    settings.longTimeFormat =
        formatPatternFor(locale.timeFormat(QLocale::LongFormat), timeSeparator, ':');
    setDateNames(settings, locale);
    return settings;
}

void applyUserLocale() {
    setFormatSettings(formatSettingsFor(QLocale()));
    std::setlocale(LC_NUMERIC, "C");
}

void applyInterfaceLanguage(std::string_view language) {
    FormatSettings settings = formatSettings();
    setDateNames(settings, QLocale(qtText::toQString(language)));
    setFormatSettings(settings);
}

}  // namespace platform
