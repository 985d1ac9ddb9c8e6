// The ".study" document: a document that cannot be read leaves the caller's
// record exactly as it was, reading never changes the file, and a record read
// and written once (writers trim the typed-in fields, readers do not) then
// writes to a document that reads back the same record.
#include "fuzz/support/FuzzFolder.h"
#include "fuzz/support/SeedRecords.h"
#include "storage/StudyFile.h"

void writeSeeds(const std::filesystem::path& folder) {
    const auto path = fuzz::freshScratchFolder() / "00000007.study";
    writeStudyFile(path, fuzz::sampleStudy(7));
    fuzz::writeSeedFile(folder, "study", path);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::freshScratchFolder();
    const auto path = folder / "00000007.study";
    const std::string_view original = fuzz::asText(data, size);
    fuzz::writeBytes(path, original);
    const auto untouched = fuzz::sampleStudy(99);
    auto record = untouched;
    const bool read = readStudyFile(path, record);
    fuzz::require(fuzz::readBytes(path) == original, "reading changed the document");
    if (!read) {
        fuzz::require(record == untouched, "a document that was not read changed the record");
        return 0;
    }
    const auto copy = folder / "00000008.study";
    const auto rewritten = [&](const THolterDatabase::StudyData& from) {
        writeStudyFile(copy, from);
        auto again = untouched;
        fuzz::require(readStudyFile(copy, again), "a written document does not read back");
        return again;
    };
    const auto once = rewritten(record);
    fuzz::require(rewritten(once) == once, "a record does not survive its own document");
    return 0;
}
