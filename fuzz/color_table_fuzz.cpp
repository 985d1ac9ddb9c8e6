// The colour table "COLORS": loading never loses the file (a damaged one is
// moved aside and the built-in table written), a group to draw with is always
// there, and a table saved from what was read reads and saves again to the
// same bytes.
#include "fuzz/support/Contracts.h"
#include "storage/TColorTable.h"

void writeSeeds(const std::filesystem::path& folder) {
    const auto path = fuzz::freshScratchFolder() / "COLORS";
    TColorTable table(path);
    table.load();
    table.add("Dark", "Copia <&> Łódź");
    table.save();
    fuzz::writeSeedFile(folder, "colors", path);
    fuzz::writeSeed(folder, "builtin", TColorTable::defaultText());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::freshScratchFolder();
    const auto path = folder / "COLORS";
    const std::string_view original = fuzz::asText(data, size);
    fuzz::writeBytes(path, original);
    TColorTable table(path);
    table.load();
    fuzz::require(table.groupInUse("default") != nullptr, "no colour group to draw with");
    for (const char* name = table.firstName(); name != nullptr; name = table.nextName())
        table.find(name);
    fuzz::requireBytesKept(folder, original);
    fuzz::requireStableSave(path, [&] {
        TColorTable again(path);
        again.load();
        again.save();
    });
    return 0;
}
