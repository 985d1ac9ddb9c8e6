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

}  // namespace qtText
