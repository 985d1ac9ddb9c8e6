#pragma once

#include <QLocale>
#include <string>

#include "platform/Formatting.h"

// The user's locale as the formatting module's settings (platform/Formatting):
// decimal and thousands separators, date and time separators and the short
// date, short time and long time patterns, converted from Qt's format syntax
// to the module's ("dd.MM.yy" -> "dd/mm/yy" with "." as date separator,
// "HH:mm" -> "hh:nn"). 12-hour patterns become 24-hour ones (the module has no
// am/pm); day and month names are left as written.
namespace platform {

FormatSettings formatSettingsFor(const QLocale& locale);

// A Qt date or time format in the module's pattern syntax, with
// `separator` written as the module's separator character ('/' for dates,
// ':' for times).
std::string formatPatternFor(const QString& qtFormat, QChar separator, char patternSeparator);

// Fills the current format settings from QLocale() (the system locale unless
// QLocale::setDefault chose another) and puts LC_NUMERIC
// back to "C" (QApplication sets the process locale from the environment;
// nothing that writes or reads files may see a decimal comma). Called once at
// start-up, before any other thread starts.
void applyUserLocale();

}  // namespace platform
