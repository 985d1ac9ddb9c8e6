/*
 * Keeps a list of event descriptions, sorted without regard to case, and moves it between memory
 * and a text file. load detects the encoding from the file's first bytes and remembers it, and
 * save writes the same encoding back. add relies on the order that load sets up and refuses a text
 * that differs from an entry only in case. After a failed read, save is blocked until a later load
 * gets through.
 */
#include "app/dialogs/EventDescriptionHistory.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <string>

#include "platform/Errors.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileReads.h"
#include "platform/qtcore/QtText.h"

namespace {

constexpr std::string_view utf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view utf16LeBom = "\xFF\xFE";
constexpr std::string_view utf16BeBom = "\xFE\xFF";

using Encoding = EventDescriptionHistory::Encoding;

// A file without a byte order mark is taken as Latin-1, where each byte is one character, so
// decoding cannot fail.
Encoding detect(std::string_view bytes) {
    if (bytes.starts_with(utf8Bom)) return Encoding::Utf8Bom;
    if (bytes.starts_with(utf16LeBom)) return Encoding::Utf16LeBom;
    if (bytes.starts_with(utf16BeBom)) return Encoding::Utf16BeBom;
    return Encoding::Latin1;
}

QString decodeUtf16(std::string_view bytes, bool littleEndian) {
    QString text;
    // Takes two bytes at a time; an odd byte at the end is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // The bytes E1 00 in little-endian order give low E1 and high 00, hence U+00E1. The cast
        // to unsigned keeps a byte above 7F from becoming negative in the shift.
        auto low = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
        auto high = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
        text.append(QChar(static_cast<char16_t>(high << 8 | low)));
    }
    return text;
}

std::string encodeUtf16(const QString& text, bool littleEndian) {
    std::string bytes;
    // QString holds UTF-16 units itself, so a surrogate pair passes through as two units without
    // special care.
    for (QChar c : text) {
        char low = static_cast<char>(c.unicode() & 0xFF),
             high = static_cast<char>(c.unicode() >> 8);
        bytes += littleEndian ? low : high;
        bytes += littleEndian ? high : low;
    }
    return bytes;
}

QString decode(std::string_view bytes, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8Bom:
            // The mark's three bytes are skipped here and put back by encode, so they never become
            // part of the first line.
            return QString::fromUtf8(bytes.data() + 3, static_cast<qsizetype>(bytes.size() - 3));
        case Encoding::Utf16LeBom:
            return decodeUtf16(bytes.substr(2), true);
        case Encoding::Utf16BeBom:
            return decodeUtf16(bytes.substr(2), false);
        case Encoding::Latin1:
            break;
    }
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string encode(const QString& text, Encoding encoding) {
    switch (encoding) {
        case Encoding::Utf8Bom:
            return std::string(utf8Bom) + text.toUtf8().toStdString();
        case Encoding::Utf16LeBom:
            return std::string(utf16LeBom) + encodeUtf16(text, true);
        case Encoding::Utf16BeBom:
            return std::string(utf16BeBom) + encodeUtf16(text, false);
        case Encoding::Latin1:
            break;
    }
    return text.toLatin1().toStdString();
}

bool lessIgnoringCase(const std::string& a, const std::string& b) {
    return qtText::toQString(a).compare(qtText::toQString(b), Qt::CaseInsensitive) < 0;
}

}  // namespace

EventDescriptionHistory::Loaded EventDescriptionHistory::load(const std::filesystem::path& path) {
    std::optional<std::string> bytes;
    try {
        // An unreadable file throws, whereas a missing one gives an empty optional. The two must
        // stay apart because only the first blocks save.
        bytes = platform::readEntireFile(path);
    } catch (const EFileUnreadable&) {
        keptUnread = true;
        return Loaded::Unreadable;
    }
    keptUnread = false;
    // Lines and encoding stay as they were, and save may then create the file.
    if (!bytes) return Loaded::Absent;
    fileEncoding = detect(*bytes);
    QStringList split = decode(*bytes, fileEncoding).split(QStringLiteral("\n"));
    // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty rest, which is dropped here. An empty
    // file thus gives no lines, while blank lines in the middle are kept.
    if (!split.isEmpty() && split.last().isEmpty()) split.removeLast();
    lines.clear();
    for (QString line : split) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        lines.push_back(qtText::toStdString(line));
    }
    // add searches with the same comparison and needs this order. Being stable, the sort keeps
    // entries that differ only in case in their file order.
    std::stable_sort(lines.begin(), lines.end(), lessIgnoringCase);
    return Loaded::Read;
}

bool EventDescriptionHistory::save(const std::filesystem::path& path) const {
    // The file's contents were never read, so writing the list now would replace entries the user
    // has not seen.
    if (keptUnread) return false;
    QString text;
    // Each line ends in CR LF, the last one too, even when the loaded file used LF alone.
    for (const std::string& line : lines) text += qtText::toQString(line) + QStringLiteral("\r\n");
    try {
        platform::writeFileAtomically(path, encode(text, fileEncoding));
        return true;
    } catch (const ESystemCallError&) {
        // Only a failed system call becomes false; other exceptions pass on to the caller.
        return false;
    }
}

bool EventDescriptionHistory::contains(const std::string& text) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        // Two texts are equal when neither sorts before the other, so "Dolor" matches "DOLOR" by
        // the same rule that orders the list.
        return !lessIgnoringCase(line, text) && !lessIgnoringCase(text, line);
    });
}

bool EventDescriptionHistory::add(const std::string& text) {
    if (contains(text)) return false;
    // Inserting at the upper bound keeps the list sorted without a new sort: "Dolor" goes between
    // "Angina" and "Mareo".
    lines.insert(std::upper_bound(lines.begin(), lines.end(), text, lessIgnoringCase), text);
    return true;
}
