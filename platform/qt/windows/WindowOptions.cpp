/*
 * Reads and writes named options by section in an INI file whose path comes from a registry key.
 * The default constructor delegates to the one taking a key, so both settle the file the same way.
 * Strings go straight to the file, while Booleans are converted here.
 */
#include "platform/qt/windows/WindowOptions.h"

#include "platform/numbers/NumberText.h"

namespace platform {

const char* const kWindowOptionsKey = "Software\\Ravudu\\Reridavo Zuvoru 3";

WindowOptions::WindowOptions() : WindowOptions(kWindowOptionsKey) {}

WindowOptions::WindowOptions(std::string_view registryKey) : file(iniPathForKey(registryKey)) {}

bool WindowOptions::readBool(std::string_view section, std::string_view name,
                             bool defaultValue) const {
    const std::string text = file.readString(section, name);
    if (text == "1" || text == "0") return text == "1";
    // Any other integer counts as true, as the registry's Boolean reading does.
    const auto number = parseInt(text);
    // A stored 2 parses as nonzero and gives true; text that parseInt rejects gives defaultValue.
    return number ? *number != 0 : defaultValue;
}

void WindowOptions::writeBool(std::string_view section, std::string_view name, bool value) {
    file.writeString(section, name, value ? "1" : "0");
}

std::string WindowOptions::readString(std::string_view section, std::string_view name,
                                      std::string_view defaultValue) const {
    return file.readString(section, name, defaultValue);
}

void WindowOptions::writeString(std::string_view section, std::string_view name,
                                std::string_view value) {
    file.writeString(section, name, value);
}

}  // namespace platform
