#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// An INI file standing in for a registry key (one file per key), read and
// written on every call with nothing cached, so edits made outside the program
// are seen. The file is UTF-8 text:
//   [Section]
//   name=value
// Section and value names compare ASCII case-insensitively, as registry names
// do. Values are stored exactly: "\" is written "\\", line breaks "\n" and
// "\r", other control characters "\xHH"; names and sections escape also "=",
// "]" and leading/trailing blanks or comment marks. Lines that are neither a
// section, a name=value pair, a comment nor blank are ignored (and kept on
// write). For one thread at a time per file.
namespace platform {

class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    // The value of `name` in `section`, or `defaultValue` when the file, the
    // section or the name is missing or the file cannot be read.
    std::string readString(std::string_view section, std::string_view name,
                           std::string_view defaultValue = {}) const;

    // Sets `name` in `section`, creating the file, its folders and the section
    // as needed; other lines stay as they were. Saved through
    // writeFileAtomically; throws EHolterError when the file cannot be written.
    void writeString(std::string_view section, std::string_view name, std::string_view value);

    const std::filesystem::path& path() const { return filePath; }

private:
    std::filesystem::path filePath;
};

// The INI file of a registry key below configFolder(): the key's "\"-separated
// parts become folders, the last part the file name with ".ini", a leading
// "Software" part is dropped, empty, "." and ".." parts are skipped and "/"
// inside a part becomes "_":
// "Software\Ravudu\Reridavo Zuvoru 3\DB" -> <config>/Ravudu/Reridavo Zuvoru 3/DB.ini
// "Software\Ravudu\Reridavo Zuvoru 3"    -> <config>/Ravudu/Reridavo Zuvoru 3.ini
std::filesystem::path iniPathForKey(std::string_view registryKey);

}  // namespace platform
