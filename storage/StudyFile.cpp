/*
 * Turns one study document into a record and back. Reading fills a local record that is assigned
 * to the caller's only after the last check, and a file that cannot be read or parsed is logged
 * and answered with false. Writing builds a fresh document and lets a failed save reach the
 * caller.
 */
#include "storage/StudyFile.h"

#include <exception>
#include <system_error>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/files/Folders.h"
#include "platform/files/Xml.h"
#include "storage/DocumentFile.h"
#include "storage/RecordElements.h"
#include "storage/TableFile.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uintmax_t kSignalHeaderBytes = 4096;

bool isFile(const fs::path& path) { return platform::fileExists(path); }

fs::path sibling(const fs::path& stem, const char* extension) {
    return fs::path(stem.string() + extension);
}

// Returns false so that a catch block can log and leave in one statement.
bool skipped(const std::exception& error) {
    platform::logWarning("storage", std::string(error.what()) + "; study skipped");
    return false;
}

}  // namespace

bool readStudyFile(const fs::path& path, THolterDatabase::StudyData& out) {
    std::unique_ptr<pugi::xml_document> document;
    try {
        document = platform::parseXmlFile(path, kMaxDocumentFileBytes);
    } catch (const platform::XmlParseError& error) {
        return skipped(error);
    } catch (const ESystemCallError& error) {
        return skipped(error);  // a read that failed
    }
    THolterDatabase::StudyData record;
    // Lies outside 0 to 2, so if it is still there after reading, the element held no known status
    // word.
    record.status = kUnreadStudyStatus;
    if (!readStudyElement(document->document_element(), record)) {
        platform::logWarning("storage", path.string() + ": \"id\" is not a number; study skipped");
        return false;
    }
    // Without its extension, folder/00000042.study gives the stem folder/00000042 that the sibling
    // names are built on.
    if (record.status == kUnreadStudyStatus)
        record.status = inferStudyStatus(fs::path(path).replace_extension());
    record.patientId = record.id;
    out = record;
    return true;
}

void writeStudyFile(const fs::path& path, const THolterDatabase::StudyData& record) {
    const auto document = newTableDocument("holterStudy");
    writeStudyElement(document->document_element(), record);
    saveTableFile(*document, path);
}

int inferStudyStatus(const fs::path& stem) {
    if (isFile(sibling(stem, ".beats")) && isFile(sibling(stem, ".class"))) return 2;
    const platform::FileLook signal = platform::lookAt(sibling(stem, ".ecg"));
    // A file of exactly 4096 bytes is all header and gives 0; one of 4097 gives 1.
    return signal.regular() && signal.size > kSignalHeaderBytes ? 1 : 0;
}
