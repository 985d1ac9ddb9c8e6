// The letterhead table "HEADINGS": loading never fails and never loses the
// file (a damaged one is moved aside, not overwritten), and a table saved from
// what was read reads and saves again to the same bytes.
#include "fuzz/support/Contracts.h"
#include "storage/THeadingTable.h"

void writeSeeds(const std::filesystem::path& folder) {
    THeadingTable table(fuzz::freshScratchFolder());
    std::vector<HeadingData> headings(2);
    headings[0] = {"Hospital San José", "Cardiología",      "logo.png", "firma.png", "true",
                   "Calle Mayor 1",     "Tel. 900 000 000", "true"};
    headings[1] = {"Clínica Łódź <&>", "", "", "", "false", "", "", "false"};
    table.saveHeadingTable(headings);
    fuzz::writeSeedFile(folder, "headings", table.tablePath());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::freshScratchFolder();
    const std::string_view original = fuzz::asText(data, size);
    THeadingTable table(folder);
    fuzz::writeBytes(table.tablePath(), original);
    std::vector<HeadingData> headings;
    table.loadHeadingTable(headings);
    fuzz::requireBytesKept(folder, original);
    fuzz::requireStableSave(table.tablePath(), [&] {
        std::vector<HeadingData> again;
        table.loadHeadingTable(again);
        table.saveHeadingTable(again);
    });
    return 0;
}
