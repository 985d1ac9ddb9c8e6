#pragma once

#include <QLocale>
#include <string>
#include <string_view>

#include "platform/numbers/Formatting.h"

// The user's locale as the formatting module's settings (platform/Formatting):
// decimal and thousands separators, date and time separators, the short and
// long date and the short and long time patterns, converted from Qt's format
// syntax to the module's ("dd.MM.yy" -> "dd/mm/yy" with "." as date separator,
// "HH:mm" -> "hh:nn", "d MMM yyyy" -> "d mmm yyyy"), and the month and day
// names. 12-hour patterns become 24-hour ones (the module has no am/pm) and
// time zones are left out, each with the blanks and brackets around it
// ("H:mm:ss (t)" -> "h:nn:ss").
namespace platform {

FormatSettings formatSettingsFor(const QLocale& locale);

// A Qt date or time format in the module's pattern syntax, with
// `separator` written as the module's separator character ('/' for dates,
// ':' for times); a null `separator` copies every character as it is.
std::string formatPatternFor(const QString& qtFormat, QChar separator, char patternSeparator);

// Fills the current format settings from QLocale() (the system locale unless
// QLocale::setDefault chose another) and puts LC_NUMERIC
// back to "C" (QApplication sets the process locale from the environment;
// nothing that writes or reads files may see a decimal comma). Called once at
// start-up, before any other thread starts.
void applyUserLocale();

// The month and day names of the current format settings become those of
// the interface language ("es", "pt_BR"), which may differ from the
// locale's. Called at start-up once the language is chosen.
void applyInterfaceLanguage(std::string_view language);

}  // namespace platform
