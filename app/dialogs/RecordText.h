#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

// Text rules of the record dialogs.
namespace recordText {

// Letters A to Z lower-cased; every other character stays as it is.
std::string asciiLower(std::string_view text);

// Three-way comparison ignoring the case of A to Z, every other byte by its
// code: negative, 0 or positive.
int compareAsciiNoCase(std::string_view a, std::string_view b);

// Three-way comparison of two numbers (no subtraction, so no overflow).
int compareNumbers(long long a, long long b);

// `text` with each "%s" or "%i" replaced, in order, by the next value. The
// values are put in once and never scanned again, so a "%s" inside a value
// stays as typed.
QString fill(const QString& text, const QStringList& values);

// The most characters each patient text may hold on its way to storage: the
// shortest of the dialog's field, the record field and the cut that the
// study save applies, so nothing a user typed is cut silently.
namespace limits {
inline constexpr int name = 40;            // also surname, address, city and state
inline constexpr int personID = 15;        // also hospitalID
inline constexpr int socialSecurity = 30;  // also phoneNumber
inline constexpr int paceMakerModel = 39;
inline constexpr int gender = 9;
inline constexpr int birthDate = 15;
inline constexpr int shortValue = 9;  // age, weight, height
inline constexpr int studyName = 49;  // plan, physician, referring physician
inline constexpr int studyMemo = 99;  // indication, treatment, comments
}  // namespace limits

}  // namespace recordText
