// Study-archive restore into a fresh database folder. The archive is either
// the input's bytes as they are (first byte even) or one built from it (first
// byte odd: the comment, then entry names and contents, all
// FuzzedDataProvider strings), so the fuzzer reaches both libzip's reading and
// the restore of well-formed archives with hostile names and contents.
// Contract: errors are EHolterError; nothing is written outside the database
// folder; the staging folder is left empty; every per-study file in the
// folder belongs to a study of the study table, and every study there has its
// document and signal file; a failed restore registers no study and no
// patient; no file grows past the limit of its kind.
#include <fuzzer/FuzzedDataProvider.h>

#include <optional>
#include <set>

#include "fuzz/support/FuzzFolder.h"
#include "fuzz/support/SeedRecords.h"
#include "platform/Errors.h"
#include "storage/StudyFile.h"
#include "storage/TRawFileHolterDatabase.h"
#include "storage/TStudyArchive.h"
#include "storage/TXmlFileHolterReportData.h"
#include "storage/TZipFile.h"

namespace fs = std::filesystem;

namespace {

fs::path databaseFolder() { return fuzz::scratchFolder() / "db"; }

// An empty scratch folder and the database folder in it, made as the
// program's hold makes it the first time.
void freshDatabaseFolder() {
    fuzz::freshScratchFolder();
    fs::create_directories(databaseFolder());
}

// The input's archive under scratch/in/. Entry names are not checked here:
// an archive libzip will not write (two entries of one name, an empty name)
// is skipped.
std::optional<fs::path> archiveOf(const std::uint8_t* data, std::size_t size) {
    const fs::path in = fuzz::scratchFolder() / "in";
    fs::create_directories(in);
    const fs::path zipPath = in / "archive.zip";
    if (data[0] % 2 == 0) {
        fuzz::writeBytes(zipPath, fuzz::asText(data + 1, size - 1));
        return zipPath;
    }
    FuzzedDataProvider input(data + 1, size - 1);
    try {
        TZipFile zip(zipPath, TZipFile::Mode::Write);
        zip.setComment(input.ConsumeRandomLengthString(1024));
        std::set<std::string> names;
        for (int entry = 0; input.remaining_bytes() > 0 && entry < 16; ++entry) {
            const std::string name = input.ConsumeRandomLengthString(64);
            const fs::path content = in / ("entry-" + std::to_string(entry));
            fuzz::writeBytes(content, input.ConsumeRandomLengthString(16384));
            if (names.insert(name).second) zip.addFile(name, content);
        }
        zip.close();
    } catch (const EHolterError&) {
        return std::nullopt;
    }
    return zipPath;
}

std::set<int> tableStudies(TRawFileHolterDatabase& database) {
    std::set<int> numbers;
    THolterDatabase::StudyData record;
    for (bool more = database.getFirstStudy(record); more; more = database.getNextStudy(record))
        numbers.insert(record.id);
    return numbers;
}

int studyNumberOf(const std::string& name) {
    if (name.size() < 9 || name[8] != '.' || name.find_first_not_of("0123456789") != 8) return -1;
    return std::stoi(name.substr(0, 8));
}

bool anyPatient(TRawFileHolterDatabase& database) {
    THolterDatabase::PatientData record;
    return database.getFirstPatient(record);
}

void requireBoundedFiles() {
    for (const auto& entry : fs::directory_iterator(databaseFolder())) {
        const fs::path& path = entry.path();
        if (studyNumberOf(path.filename().string()) < 0) continue;
        const std::string extension = path.extension().string().substr(1);
        fuzz::require(fs::file_size(path) <= TStudyArchive::entryLimit(extension),
                      "a restored file is larger than its kind allows: " + path.string());
    }
}

void requireStudiesWhole(TRawFileHolterDatabase& database) {
    const std::set<int> studies = tableStudies(database);
    for (const auto& entry : fs::directory_iterator(databaseFolder())) {
        const int number = studyNumberOf(entry.path().filename().string());
        if (number >= 0)
            fuzz::require(studies.count(number) == 1,
                          "a file of no study was left: " + entry.path().string());
    }
    for (const int number : studies) {
        fuzz::require(fs::exists(database.studyFilePath(number, "study")),
                      "a restored study has no document");
        fuzz::require(fs::exists(database.studyFilePath(number, "ecg")),
                      "a restored study has no signal file");
    }
    const fs::path staging = databaseFolder() / "temp";
    fuzz::require(!fs::exists(staging) || fs::is_empty(staging), "staged files were left behind");
}

fuzz::FolderImage outsideDatabase() {
    fuzz::FolderImage image = fuzz::imageOf(fuzz::scratchFolder());
    std::erase_if(image, [](const auto& file) { return file.first.rfind("db/", 0) == 0; });
    return image;
}

std::string seedArchive() {
    freshDatabaseFolder();
    TRawFileHolterDatabase database;
    for (int id = 1; id <= 2; ++id) {
        const auto record = fuzz::sampleStudy(id);
        writeStudyFile(database.studyFilePath(id, "study"), record);
        fuzz::writeSampleSignalFile(database.studyFilePath(id, "ecg"), id, id + 1, id == 2, 300);
        TXmlFileHolterReportData report(database.studyFilePath(id, "report"), true);
        report.setUserData("PVC/TotalCount", "3");
        report.save();
        database.appendStudy(record);
    }
    const fs::path path = fuzz::scratchFolder() / "seed.zip";
    database.saveArchive({"1", "2"}, path.string());
    return fuzz::readBytes(path);
}

// The same studies as entries of a built archive.
std::string seedEntries() {
    std::string entries = fuzz::providerString("[holterArchive]\nStudyID=1\nStudyID=2\n");
    for (int id = 1; id <= 2; ++id) {
        for (const char* extension : {"study", "ecg", "report"}) {
            const std::string name = TStudyArchive::fileName(id, extension);
            entries += fuzz::providerString(name) +
                       fuzz::providerString(fuzz::readBytes(databaseFolder() / name));
        }
    }
    return entries;
}

}  // namespace

void writeSeeds(const fs::path& folder) {
    fuzz::writeSeed(folder, "archive", '\0' + seedArchive());
    fuzz::writeSeed(folder, "entries", '\1' + seedEntries());
    fuzz::writeSeed(folder, "escape",
                    '\1' + fuzz::providerString("[holterArchive]\nStudyID=1\n") +
                        fuzz::providerString("../00000001.study") + fuzz::providerString("x") +
                        fuzz::providerString("/tmp/00000001.ecg") + fuzz::providerString("y"));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    freshDatabaseFolder();
    TRawFileHolterDatabase database;
    const auto archive = archiveOf(data, size);
    if (!archive) return 0;
    const fuzz::FolderImage before = outsideDatabase();
    try {
        database.loadArchive(archive->string());
    } catch (const EHolterError&) {
        fuzz::require(tableStudies(database).empty() && !anyPatient(database),
                      "a failed restore left a study or patient registered");
    }
    fuzz::require(outsideDatabase() == before, "the restore wrote outside the database folder");
    requireStudiesWhole(database);
    requireBoundedFiles();
    return 0;
}
