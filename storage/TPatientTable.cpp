#include "storage/TPatientTable.h"

#include <utility>

#include "platform/Folders.h"
#include "storage/RecordElements.h"
#include "storage/TableFile.h"
#include "storage/TableRecords.h"

namespace fs = std::filesystem;

TPatientTable::TPatientTable(fs::path folder, SignalFilePatientReader readSignalFilePatient)
    : folder(std::move(folder)),
      path(this->folder / "PATIENTS"),
      readSignalFilePatient(std::move(readSignalFilePatient)) {}

template <class Change>
bool TPatientTable::changeAndSave(Change&& change) {
    return list.commit(std::forward<Change>(change), [this] { savePatientTable(); });
}

void TPatientTable::loadPatientTable() {
    list.clear();
    const auto document = parseTableFile(path, "patientTable");
    if (!document) return rebuildPatientTable();
    list.assign(readTableRecords<PatientData>(*document, "patient", path, readPatientElement));
}

void TPatientTable::savePatientTable() {
    saveTableRecords(list.records(), "patientTable", "patient", path, writePatientElement);
    list.endWalk();
}

void TPatientTable::rebuildPatientTable() {
    std::vector<PatientData> rebuilt;
    for (const std::string& name : platform::listFiles(folder, "*.ecg")) {
        PatientData record;
        if (readSignalFilePatient && readSignalFilePatient(folder / name, record))
            rebuilt.push_back(record);
    }
    changeAndSave([&] {
        list.assign(std::move(rebuilt));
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
