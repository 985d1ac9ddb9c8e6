#pragma once

#include <filesystem>
#include <string>
#include <string_view>

class THolterDatabase;

// The start-up steps of the main window that do not draw anything: the
// application language, the process-wide beat-type and RR labels, and the
// manual's path. UI thread, once per run (tests may repeat them).
class TStartup {
public:
    // The stored "language/application" when not empty (passed on unchanged,
    // also without a catalogue); otherwise the language of the user's locale
    // name ("es_AR" -> "es") when it is English, Spanish, Italian or
    // Portuguese, else "en".
    static std::string applicationLanguage(std::string_view stored, std::string_view localeName);

    // Reads the setting, applies the chosen language (applyLanguage) and sets
    // the beat labels in it. `localeName` is the user's locale ("pt_BR"); the
    // user's formats are applied before (platform::applyUserLocale), since the
    // database reads dates with them.
    static void chooseLanguage(THolterDatabase& database, std::string_view localeName);

    // Makes `language` the language of the program's texts, of the month and
    // day names in its formats, and of Qt's own texts.
    static void applyLanguage(const std::string& language);
    // Before any language is chosen: the language of the user's locale. The
    // program and the tools that write a database speak it until they have
    // read the database's setting.
    static void applyLocaleLanguage();

    // The translated labels of the six basic beat types and the four RR
    // labels. Labels already set to the same text stay (a second main window
    // in one process).
    static void setBeatLabels();

    // <locale folder>/ + the translation of "Reridavo Zuvoru.pdf".
    static std::filesystem::path helpFile();
};
