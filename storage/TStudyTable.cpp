/*
 * Keeps the study records in memory in step with a table file that several programs may rewrite. A
 * change goes through changeAndSave, which locks the folder, rereads the file if its version
 * differs from readVersion, applies the change and writes the result. Lookups and the cursor work
 * on memory alone, so they show another program's changes only after a refresh. When the table
 * cannot be read, the records are gathered again from the study documents.
 */
#include "storage/TStudyTable.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "platform/files/DamagedFileAside.h"
#include "platform/files/Folders.h"
#include "platform/numbers/NumberText.h"
#include "platform/sharing/FolderLock.h"
#include "storage/RecordElements.h"
#include "storage/StudyFile.h"
#include "storage/TableFile.h"
#include "storage/TableRecords.h"

namespace fs = std::filesystem;

TStudyTable::TStudyTable(fs::path folder)
    : folder(std::move(folder)), path(this->folder / "STUDIES") {}

// Under the folder lock, and on the table as another program may have
// written it meanwhile, so that no program's change writes over another's.
template <class Change>
bool TStudyTable::changeAndSave(Change&& change) {
    const platform::FolderLock lock(folder);
    refresh();
    return list.commit(std::forward<Change>(change), [this] { saveStudyTable(); });
}

void TStudyTable::refresh() {
    const std::string version = tableFileVersion(path);
    // An empty version means there is no file to read. This also ends the recursion when a load
    // falls back to a rebuild: the rebuild's own refresh finds no table and goes on to write one.
    if (!version.empty() && version != readVersion) loadStudyTable();
}

void TStudyTable::loadStudyTable() {
    list.clear();
    // Taken before the file is read: a file replaced in between is then
    // read again at the next refresh, never taken for the one read.
    const std::string version = tableFileVersion(path);
    const auto document = parseTableFile(path, "studyTable");
    readVersion = document ? version : std::string();
    if (!document) return rebuildStudyTable();
    list.assign(readTableRecords<StudyData>(
        *document, "study", path, [this](pugi::xml_node element, StudyData& record) {
            // A mark set before the element is read: if it is still there afterwards, the element
            // gave no known status and the study's files decide it.
            record.status = kUnreadStudyStatus;
            if (!readStudyElement(element, record)) return false;
            if (record.status == kUnreadStudyStatus)
                record.status = inferStudyStatus(folder / platform::formatIntPadded(record.id, 8));
            return true;
        }));
}

void TStudyTable::saveStudyTable() {
    saveTableRecords(list.records(), "studyTable", "study", path, writeStudyElement);
    // Remembers this program's own write, so that the next refresh does not read it back.
    readVersion = tableFileVersion(path);
    // A change made during a getFirstStudy walk therefore ends that walk.
    list.endWalk();
}

void TStudyTable::rebuildStudyTable() {
    // Documents are read under the lock too, so that no study another program
    // lists meanwhile is left out.
    const platform::FolderLock lock(folder);
    std::vector<StudyData> rebuilt;
    for (const std::string& name : platform::listFiles(folder, "*.study")) {
        StudyData record;
        if (readStudyFile(folder / name, record)) rebuilt.push_back(record);
    }
    // Takes the folder lock a second time, so FolderLock must allow nesting. Records that the
    // refresh inside may load are replaced by the assign.
    changeAndSave([&] {
        list.assign(std::move(rebuilt));
        return true;
    });
}

void TStudyTable::rebuildIfItListsNone(const std::function<bool(int)>& beingMade) {
    const platform::FolderLock lock(folder);
    refresh();
    const std::vector<std::string> documents = platform::listFiles(folder, "*.study");
    // With no documents all_of is true, so a folder without any leaves the table alone. With
    // documents 7 and 8 and only 7 being made, the test fails and the table is rebuilt.
    if (!list.records().empty() ||
        std::all_of(documents.begin(), documents.end(),
                    [&](const std::string& name) { return beingMade(platform::leadingInt(name)); }))
        return;
    if (platform::fileExists(path)) {
        const fs::path aside = platform::moveDamagedFileAside(path);
        platform::logWarning("storage", path.string() +
                                            ": lists no study beside study documents; kept as " +
                                            aside.string() + " and rebuilt");
    }
    rebuildStudyTable();
}

void TStudyTable::append(const StudyData& record) {
    changeAndSave([&] {
        list.append(record);
        return true;
    });
}

void TStudyTable::store(const StudyData& record) {
    changeAndSave([&] {
        if (!list.replace(record)) list.append(record);
        return true;
    });
}

bool TStudyTable::replace(const StudyData& record) {
    return changeAndSave([&] { return list.replace(record); });
}

bool TStudyTable::remove(int number) {
    return changeAndSave([&] { return list.remove(number); });
}

bool TStudyTable::getFirstStudy(StudyData& out) { return list.getFirst(out); }

bool TStudyTable::getNextStudy(StudyData& out) { return list.getNext(out); }

int TStudyTable::highestStudyId() const {
    int highest = 0;
    for (const StudyData& record : list.records()) highest = std::max(highest, record.id);
    return highest;
}

std::vector<int> TStudyTable::patientNumbers() const {
    std::vector<int> numbers;
    for (const StudyData& record : list.records())
        if (record.patientId > 0) numbers.push_back(record.patientId);
    std::sort(numbers.begin(), numbers.end());
    // unique drops only equal neighbours, hence the sort before it: 5, 0, 3, 5 loses the 0, sorts
    // to 3, 5, 5 and ends as 3, 5.
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}
