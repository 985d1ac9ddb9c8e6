#pragma once

#include <string>
#include <string_view>

#include "platform/files/IniFile.h"

// The window and user-interface options of the program: the registry key
// "Software\Ravudu\Reridavo Zuvoru 3" as an INI file (IniFile.h), one section
// per form ("MainForm", "FormPhraseEdit", "LastLocation", ...). Read and
// written on every call, nothing cached. Booleans are stored as "1"/"0"; a
// missing or unreadable value gives the default. Writes throw EHolterError
// when the file cannot be saved.
namespace platform {

class WindowOptions {
public:
    // The program's own key under configFolder().
    WindowOptions();
    // Another key (tests, or a form with a key of its own).
    explicit WindowOptions(std::string_view registryKey);

    bool readBool(std::string_view section, std::string_view name, bool defaultValue) const;
    void writeBool(std::string_view section, std::string_view name, bool value);

    std::string readString(std::string_view section, std::string_view name,
                           std::string_view defaultValue = {}) const;
    void writeString(std::string_view section, std::string_view name, std::string_view value);

private:
    IniFile file;
};

// "Software\Ravudu\Reridavo Zuvoru 3"
extern const char* const kWindowOptionsKey;

}  // namespace platform
