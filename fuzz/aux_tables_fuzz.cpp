// The pick-list table "AUXTABLES": loading never fails and never loses the
// file (a damaged one is moved aside, not overwritten), and a table saved from
// what was read reads and saves again to the same bytes.
#include "fuzz/support/Contracts.h"
#include "storage/TAuxTables.h"

namespace {

struct Lists {
    std::array<std::vector<std::string>, 6> lists;
    TAuxTables::PickLists pointers() {
        return {&lists[0], &lists[1], &lists[2], &lists[3], &lists[4], &lists[5]};
    }
};

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    TAuxTables table(fuzz::freshScratchFolder());
    Lists seed;
    seed.lists = {{{"Holter 24 h", "Holter 48 h"},
                   {"Dra. Núñez"},
                   {"Dr. Łukasz", "Dr. <Ref> & Co"},
                   {"Bisoprolol"},
                   {},
                   {"Sin hallazgos", "  espacios  "}}};
    table.saveAuxTables(seed.pointers());
    fuzz::writeSeedFile(folder, "auxtables", table.tablePath());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::freshScratchFolder();
    const std::string_view original = fuzz::asText(data, size);
    TAuxTables table(folder);
    fuzz::writeBytes(table.tablePath(), original);
    Lists read;
    table.loadAuxTables(read.pointers());
    fuzz::requireBytesKept(folder, original);
    fuzz::requireStableSave(table.tablePath(), [&] {
        Lists again;
        table.loadAuxTables(again.pointers());
        table.saveAuxTables(again.pointers());
    });
    return 0;
}
