/*
 * Converts between UTF-8 and QString by explicit lengths, and finds a caption's accelerator by
 * reading ampersands in pairs from the left.
 */
#include "platform/qtcore/QtText.h"

#include "platform/text/Translation.h"

namespace qtText {

QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toStdString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

QString tr(std::string_view msgid) { return toQString(platform::translate(msgid)); }

qsizetype acceleratorPosition(const QString& caption) {
    // Stopping one short of the end keeps caption[i + 1] valid, here and in acceleratorOf; a lone
    // trailing ampersand is no marker.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return i;
        // Skips the second half of "&&": "A&&B &C" passes over 1 and 2 and returns 5.
        ++i;
    }
    return -1;
}

QChar acceleratorOf(const QString& caption) {
    const qsizetype marker = acceleratorPosition(caption);
    return marker < 0 ? QChar() : caption[marker + 1].toLower();
}

}  // namespace qtText
