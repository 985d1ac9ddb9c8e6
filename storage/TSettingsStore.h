#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/IniFile.h"

// The application settings: texts under slash-path keys ("filter/noise",
// "analysis/ST/depressionLimit") in section "Config" of the registry key
// "Software\Ravudu\Reridavo Zuvoru 3\DB", kept in that key's INI file
// (platform/files/IniFile.h). Every read and write goes to the file at once, so
// edits made outside the program are seen.
//
// Empty means unset: a missing value and an empty one both read as the key's
// built-in default. Values are returned whole, whatever their length.
// Defaults compare keys byte for byte (case-sensitively); translated defaults
// are produced in the user-interface language of the moment of the call.
// UI thread only.
class TSettingsStore {
public:
    static constexpr std::string_view kRegistryKey = "Software\\Ravudu\\Reridavo Zuvoru 3\\DB";
    static constexpr std::string_view kSection = "Config";

    // The store of the registry key, below platform::configFolder().
    TSettingsStore();
    explicit TSettingsStore(std::filesystem::path iniPath);

    // The built-in default of `key`, empty for a key without one. A
    // "colorCode/<label>" key needs the basic beat-type labels; asked before
    // they are set, it throws the classification's error.
    static std::string defaultValue(std::string_view key);

    // The stored text, empty when nothing (or an empty text) is stored.
    std::string readStoredValue(std::string_view key) const;
    // The stored text, or the built-in default when it is empty.
    std::string readValue(std::string_view key) const;
    // Stores the text; an empty text returns the key to its default. Throws
    // EHolterError when the file cannot be written (the old file stays).
    void writeValue(std::string_view key, std::string_view value);

    const std::filesystem::path& path() const { return ini.path(); }

private:
    static std::string colorCodeDefault(std::string_view label);

    platform::IniFile ini;
};
