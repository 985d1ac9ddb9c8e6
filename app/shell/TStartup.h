#pragma once

#include <exception>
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
    // name (platform::languageOfLocale: "es_AR" -> "es").
    static std::string applicationLanguage(std::string_view stored, std::string_view localeName);

    // Reads the setting, applies the chosen language (platform::applyLanguage)
    // and sets the beat labels in it. `localeName` is the user's locale ("pt_BR"); the
    // user's formats are applied before (platform::applyUserLocale), since the
    // database reads dates with them.
    static void chooseLanguage(THolterDatabase& database, std::string_view localeName);

    // The translated labels of the six basic beat types and the four RR
    // labels. Labels already set to the same text stay (a second main window
    // in one process).
    static void setBeatLabels();

    // <locale folder>/ + the translation of "Reridavo Zuvoru.pdf".
    static std::filesystem::path helpFile();

    // What a start that `error` ended tells the user: a file of the
    // database it cannot read, by its name in the user's language, with
    // what to do (platform::unreadableFileText::atStart); any other error
    // by its own text.
    static std::string failureText(const std::exception& error);
};
