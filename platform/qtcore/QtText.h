#pragma once

#include <QString>
#include <string>
#include <string_view>

// Text crosses between the plain C++ layers (UTF-8 std::string) and Qt
// (QString) only through these two calls, so no widget guesses an encoding.
namespace qtText {

QString toQString(std::string_view utf8);
std::string toStdString(const QString& text);

// The text translated in the application's language (the project's own
// catalogues, domain "default"), ready for a widget.
QString tr(std::string_view msgid);

// The position of a caption's accelerator marker ("&Archivo" is Alt+A), -1
// when it has none; "&&" is a plain ampersand.
qsizetype acceleratorPosition(const QString& caption);
// The accelerator key of a caption in lower case, a null character when none.
QChar acceleratorOf(const QString& caption);

}  // namespace qtText
