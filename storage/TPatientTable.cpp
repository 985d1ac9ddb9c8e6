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

void TPatientTable::loadPatientTable() {
    list.clear();
    const auto document = parseTableFile(path);
    if (!document) return rebuildPatientTable();
    list.assign(readTableRecords<PatientData>(*document, "patient", path, readPatientElement));
}

void TPatientTable::savePatientTable() {
    saveTableRecords(list.records(), "patientTable", "patient", path, writePatientElement);
    list.endWalk();
}

void TPatientTable::rebuildPatientTable() {
    list.clear();
    for (const std::string& name : platform::listFiles(folder, "*.ecg")) {
        PatientData record;
        if (readSignalFilePatient && readSignalFilePatient(folder / name, record))
            list.append(record);
    }
    savePatientTable();
}

bool TPatientTable::getFirstPatient(PatientData& out) { return list.getFirst(out); }

bool TPatientTable::getNextPatient(PatientData& out) { return list.getNext(out); }

void TPatientTable::addPatient(PatientData& record, int number) {
    record.id = number;
    appendPatient(record);
}

bool TPatientTable::updatePatient(const PatientData& record) {
    const bool replaced = list.replace(record);
    savePatientTable();
    return replaced;
}

bool TPatientTable::deletePatient(int number) {
    const bool removed = list.remove(number);
    savePatientTable();
    return removed;
}

bool TPatientTable::findPatient(int number, PatientData& out) {
    PatientData candidate;
    bool copied = list.getFirst(candidate);
    while (copied && candidate.id != number) copied = list.getNext(candidate);
    if (copied) out = candidate;
    return copied;
}

void TPatientTable::appendPatient(const PatientData& record) {
    list.append(record);
    savePatientTable();
}
