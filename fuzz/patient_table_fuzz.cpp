// The patient table "PATIENTS": loading never fails and never loses the file
// (a damaged one is moved aside, not overwritten), and a table saved from what
// was read reads and saves again to the same bytes.
#include "fuzz/support/Contracts.h"
#include "fuzz/support/SeedRecords.h"
#include "storage/TPatientTable.h"

namespace {

// No signal files in the scratch folder: a rebuild finds no patients.
bool noSignalFilePatient(const std::filesystem::path&, THolterDatabase::PatientData&) {
    return false;
}

}  // namespace

void writeSeeds(const std::filesystem::path& folder) {
    TPatientTable table(fuzz::freshScratchFolder(), noSignalFilePatient);
    for (int id = 1; id <= 3; ++id) {
        auto patient = fuzz::samplePatient(id);
        table.addPatient(patient, id);
    }
    fuzz::writeSeedFile(folder, "patients", table.tablePath());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::freshScratchFolder();
    const std::string_view original = fuzz::asText(data, size);
    TPatientTable table(folder, noSignalFilePatient);
    fuzz::writeBytes(table.tablePath(), original);
    table.loadPatientTable();
    fuzz::requireBytesKept(folder, original);
    fuzz::requireStableSave(table.tablePath(), [&] {
        TPatientTable again(folder, noSignalFilePatient);
        again.loadPatientTable();
        again.savePatientTable();
    });
    return 0;
}
