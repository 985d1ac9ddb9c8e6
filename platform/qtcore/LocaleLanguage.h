#pragma once

#include <string>
#include <string_view>

// The interface language: the language of the user's locale until the
// database's setting is read, and what a chosen language sets. UI thread
// only; needs a QCoreApplication.
namespace platform {

// The language of a locale name ("es_AR.UTF-8" -> "es") when it is English,
// Spanish, Italian or Portuguese, else "en" ("de_DE", "C", "").
std::string languageOfLocale(std::string_view localeName);

// Makes `language` the language of the program's texts (setLanguage), of
// the month and day names in the current formats (applyInterfaceLanguage)
// and of Qt's own texts (installQtTranslations).
void applyLanguage(std::string_view language);

// applyLanguage with the language of QLocale(), which Qt reads from LC_ALL,
// else LC_MESSAGES, else LANG. The program and the tools that write a
// database speak it until they have read the database's setting.
void applyLocaleLanguage();

}  // namespace platform
