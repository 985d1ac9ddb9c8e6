#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

// Dates of the study and patient records as the record dialogs show and store
// them. Recording and study date-times are stored as the 14 digits
// "yyyymmddhhnnss"; birth dates as text in the user's short date format.
// Displays always carry a four-digit year and the seconds, whatever the
// user's short formats say, so that nothing read back loses a century.
namespace recordDates {

// "yyyymmddhhnnss" as a date-time; nullopt when it has fewer than six numbers
// or is no valid date and time.
std::optional<QDateTime> decodeStamp(std::string_view digits);
std::string encodeStamp(const QDateTime& value);

// Short date with a four-digit year, a blank and the long time.
QString displayDateTime(const QDateTime& value);

// The user's short date format, with a four-digit year ("dd/mm/yyyy").
std::string formatShortDate(const QDate& date);
// A date in the user's short date format (two-digit years taken within the
// hundred years up to now), or ISO "yyyy-mm-dd"; nullopt when it is none.
std::optional<QDate> parseShortDate(std::string_view text);

// The user's short date pattern (four-digit year) as a Qt display format.
QString qtShortDatePattern();
// The two patterns shown to a user who must type a date-time.
QString shortDatePatternText();
QString shortTimePatternText();

// Completed years at `recording`; negative for a birth after it.
int ageAt(const QDate& birth, const QDate& recording);
// 1 January of the recording's year less the age.
QDate birthDateForAge(int age, const QDate& recording);

// A date-time value of the platform's formatting module (days since
// 1899-12-30).
double toDays(const QDateTime& value);

}  // namespace recordDates
