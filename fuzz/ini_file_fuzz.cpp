// The settings INI file (IniFile, TSettingsStore) on arbitrary file contents:
// reading never fails, a value written is read back exactly, and a write
// leaves every other value as it was.
#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz/support/FuzzFolder.h"
#include "platform/files/IniFile.h"
#include "storage/TSettingsStore.h"

void writeSeeds(const std::filesystem::path& folder) {
    const auto path = fuzz::freshScratchFolder() / "seed.ini";
    TSettingsStore store(path);
    store.writeValue("filter/noise", "1");
    store.writeValue("analysis/ST/depressionLimit", "-0.10");
    store.writeValue("report/header", "line one\nline two\\ with \x01 control");
    platform::IniFile ini(path);
    ini.writeString("Other Section", " padded = name ", "[value]; # not a comment");
    // The probe fields come first in the input, the file after them.
    fuzz::writeSeed(folder, "store",
                    std::string("Config\nfilter/noise\n2\n") + fuzz::readBytes(path));
    fuzz::writeSeed(folder, "empty", "Config\nx\n\n");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(64);
    const std::string name = input.ConsumeRandomLengthString(64);
    const std::string value = input.ConsumeRandomLengthString(256);
    // Longer, so never the same name in any letter case.
    const std::string otherName = name + "_";
    const auto path = fuzz::freshScratchFolder() / "settings.ini";
    fuzz::writeBytes(path, input.ConsumeRemainingBytesAsString());

    platform::IniFile ini(path);
    const std::string otherBefore = ini.readString(section, otherName, "<none>");
    TSettingsStore(path).readValue("filter/noise");
    ini.writeString(section, name, value);
    fuzz::require(ini.readString(section, name, "<none>") == value,
                  "a written value reads back changed");
    fuzz::require(ini.readString(section, otherName, "<none>") == otherBefore,
                  "a write changed another value");
    return 0;
}
