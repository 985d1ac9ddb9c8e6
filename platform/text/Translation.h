#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Run-time translation from our own reading of GNU gettext catalogues
// <locale folder>/<lang>/LC_MESSAGES/<domain>.mo (the process locale and
// libintl are not used, so the application and report languages can differ).
// Domains: "default" (application), "HolterReport", "TypeLabels",
// "IsoToLanguageNames". The msgids are the Spanish source texts.
//
// A missing catalogue, a missing entry or a damaged catalogue gives the msgid
// back unchanged. Catalogues load lazily on first lookup and stay cached until
// the folder or a language changes. All functions are thread-safe.
namespace platform {

// Translation of `msgid` in the domain "default".
std::string translate(std::string_view msgid);

// The same in a named domain ("TypeLabels", "HolterReport", ...).
std::string translateIn(std::string_view domain, std::string_view msgid);

// The application language ("en", "pt_BR", ...) used by every domain without
// its own language. "" (the start value) means the source texts. A
// language "ll_CC" falls back to "ll" when it has no catalogue.
void setLanguage(std::string_view language);
std::string language();

// A language for one domain only (the report language for "HolterReport");
// "" returns the domain to the application language.
void setDomainLanguage(std::string_view domain, std::string_view language);
// The language set for the domain alone, "" when it follows the application.
std::string domainLanguage(std::string_view domain);

// The folder that holds <lang>/LC_MESSAGES/. By default
// $RERIDAVO_LOCALE_DIR when set, else the first existing of <exe dir>/../locale,
// <exe dir>/locale and <exe dir>/../share/reridavo/locale.
void setLocaleFolder(const std::filesystem::path& folder);
std::filesystem::path localeFolder();

// The languages that have a catalogue of `domain`, sorted.
std::vector<std::string> availableLanguages(std::string_view domain);

}  // namespace platform
