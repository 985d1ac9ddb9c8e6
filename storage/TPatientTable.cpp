#include "storage/TPatientTable.h"

#include <algorithm>
#include <utility>

#include "platform/Log.h"
#include "platform/files/DamagedFileAside.h"
#include "platform/files/Folders.h"
#include "platform/sharing/FolderLock.h"
#include "storage/RecordElements.h"
#include "storage/TableFile.h"
#include "storage/TableRecords.h"

namespace fs = std::filesystem;

TPatientTable::TPatientTable(fs::path folder, SignalFilePatientReader readSignalFilePatient)
    : folder(std::move(folder)),
      path(this->folder / "PATIENTS"),
      readSignalFilePatient(std::move(readSignalFilePatient)) {}

// Under the folder lock, and on the table as another program may have
// written it meanwhile, so that no program's change writes over another's.
template <class Change>
bool TPatientTable::changeAndSave(Change&& change) {
    const platform::FolderLock lock(folder);
    refresh();
    return list.commit(std::forward<Change>(change), [this] { savePatientTable(); });
}

void TPatientTable::refresh() {
    const std::string version = tableFileVersion(path);
    if (!version.empty() && version != readVersion) loadPatientTable();
}

void TPatientTable::loadPatientTable() {
    list.clear();
    // Taken before the file is read: a file replaced in between is then
    // read again at the next refresh, never taken for the one read.
    const std::string version = tableFileVersion(path);
    const auto document = parseTableFile(path, "patientTable");
    readVersion = document ? version : std::string();
    if (!document) return rebuildPatientTable();
    list.assign(readTableRecords<PatientData>(*document, "patient", path, readPatientElement));
    if (list.records().empty() && holdsAnything(document->document_element()))
        restart("holds no patient but other content", {});
}

// Whitespace between elements is no content: an empty table written by this
// program is its root alone.
bool TPatientTable::holdsAnything(pugi::xml_node root) {
    for (pugi::xml_node child : root.children()) {
        const std::string_view value = child.value();
        if (child.type() != pugi::node_pcdata ||
            value.find_first_not_of(" \t\r\n") != std::string_view::npos)
            return true;
    }
    return false;
}

void TPatientTable::rebuildIfItListsNone(const std::vector<int>& patientNumbers) {
    if (list.records().empty() && !patientNumbers.empty())
        restart("lists no patient beside studies that name patients", patientNumbers);
}

// The signal-file headers give back the patients they hold; a study whose
// header gives none keeps at least its patient number, so that the table
// lists its patients from now on and is not set aside again.
void TPatientTable::restart(std::string_view why, const std::vector<int>& patientNumbers) {
    // The headers are read under the lock too, so that no patient another
    // program adds meanwhile is left out.
    const platform::FolderLock lock(folder);
    if (platform::fileExists(path)) {
        const fs::path aside = platform::moveDamagedFileAside(path);
        platform::logWarning("storage", path.string() + ": " + std::string(why) + "; kept as " +
                                            aside.string() + " and started again");
    }
    std::vector<PatientData> rebuilt = headerPatients();
    for (const int number : patientNumbers) {
        const auto same = [number](const PatientData& p) { return p.id == number; };
        if (std::none_of(rebuilt.begin(), rebuilt.end(), same)) {
            PatientData numbered;
            numbered.id = number;
            rebuilt.push_back(numbered);
        }
    }
    replaceAll(std::move(rebuilt));
}

void TPatientTable::savePatientTable() {
    saveTableRecords(list.records(), "patientTable", "patient", path, writePatientElement);
    readVersion = tableFileVersion(path);
    list.endWalk();
}

void TPatientTable::rebuildPatientTable() {
    const platform::FolderLock lock(folder);
    replaceAll(headerPatients());
}

std::vector<TPatientTable::PatientData> TPatientTable::headerPatients() const {
    std::vector<PatientData> patients;
    for (const std::string& name : platform::listFiles(folder, "*.ecg")) {
        PatientData record;
        if (readSignalFilePatient && readSignalFilePatient(folder / name, record))
            patients.push_back(record);
    }
    return patients;
}

void TPatientTable::replaceAll(std::vector<PatientData> records) {
    changeAndSave([&] {
        list.assign(std::move(records));
        return true;
    });
}

bool TPatientTable::getFirstPatient(PatientData& out) { return list.getFirst(out); }

bool TPatientTable::getNextPatient(PatientData& out) { return list.getNext(out); }

void TPatientTable::addPatient(PatientData& record, int number) {
    record.id = number;
    appendPatient(record);
}

bool TPatientTable::updatePatient(const PatientData& record) {
    return changeAndSave([&] { return list.replace(record); });
}

bool TPatientTable::deletePatient(int number) {
    return changeAndSave([&] { return list.remove(number); });
}

bool TPatientTable::findPatient(int number, PatientData& out) {
    PatientData candidate;
    bool copied = list.getFirst(candidate);
    while (copied && candidate.id != number) copied = list.getNext(candidate);
    if (copied) out = candidate;
    return copied;
}

void TPatientTable::appendPatient(const PatientData& record) {
    changeAndSave([&] {
        list.append(record);
        return true;
    });
}
