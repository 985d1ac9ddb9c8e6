// The study table "STUDIES": loading never fails and never loses the file (a
// damaged one is moved aside, not overwritten), and a table saved from what
// was read reads and saves again to the same bytes.
#include "fuzz/support/Contracts.h"
#include "fuzz/support/SeedRecords.h"
#include "storage/TStudyTable.h"

void writeSeeds(const std::filesystem::path& folder) {
    TStudyTable table(fuzz::freshScratchFolder());
    for (int id = 1; id <= 3; ++id) table.append(fuzz::sampleStudy(id));
    table.saveStudyTable();
    fuzz::writeSeedFile(folder, "studies", table.tablePath());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::freshScratchFolder();
    const std::string_view original = fuzz::asText(data, size);
    TStudyTable table(folder);
    fuzz::writeBytes(table.tablePath(), original);
    table.loadStudyTable();
    fuzz::requireBytesKept(folder, original);
    fuzz::requireStableSave(table.tablePath(), [&] {
        TStudyTable again(folder);
        again.loadStudyTable();
        again.saveStudyTable();
    });
    return 0;
}
