#pragma once

#include <filesystem>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "model/THolterDatabase.h"
#include "storage/TRecordList.h"

// The patient table "PATIENTS" of the database folder and its records in
// memory (the database's `patients` with the patient cursor). The database
// owns one and forwards the THolterDatabase operations to it. UI thread only.
//
// "PATIENTS": root "patientTable" version="1", one "patient" element with id
// per record, the twelve fields trimmed (writePatientElement).
//
// Every operation that changes the table writes it at once through the atomic
// replace; a failed write throws EHolterError and takes the change back, so
// the records in memory always match the file.
class TPatientTable {
public:
    using PatientData = THolterDatabase::PatientData;

    // The patient of a signal file's header: true with `out` filled (its `id`
    // the header's study number), false when the file cannot be read or its
    // header does not parse.
    using SignalFilePatientReader =
        std::function<bool(const std::filesystem::path& signalFile, PatientData& out)>;

    TPatientTable(std::filesystem::path folder, SignalFilePatientReader readSignalFilePatient);

    // Reads "PATIENTS". A missing file, or one that does not parse, is of
    // another kind or holds no patient but something else (moved aside under
    // a dated name first), is rebuilt from the signal-file headers and
    // written. A record whose id is not a number is skipped and logged.
    void loadPatientTable();

    // A table that lists no patient while studies name patients (their
    // `patientNumbers`) was emptied or replaced by something else: it is
    // moved aside under a dated name and started again with the patients of
    // the signal-file headers, and a record holding only its number for each
    // of those numbers the headers do not give. Throws EHolterError when it
    // cannot be moved aside (it then stays untouched).
    void rebuildIfItListsNone(const std::vector<int>& patientNumbers);

    // Writes every record (the patient cursor ends past the last one).
    void savePatientTable();

    // Replaces the table by the patients of the "*.ecg" headers of the folder,
    // in name order (files whose header gives no patient are skipped; two
    // headers with the same study number give two patients), and writes it.
    void rebuildPatientTable();

    // The patient cursor, as TStudyTable's study cursor.
    bool getFirstPatient(PatientData& out);
    bool getNextPatient(PatientData& out);

    // Numbers the record with `number` (the database's next study number),
    // writes it into the caller's record, appends a copy and writes the table.
    void addPatient(PatientData& record, int number);

    // Overwrites the first patient with the record's id; writes the table also
    // when there is none. True when a patient was replaced.
    bool updatePatient(const PatientData& record);

    // Removes the first patient with that number; writes the table also when
    // there is none. True when one was removed.
    bool deletePatient(int number);

    // Copies the patient of that number into `out`. False when there is none,
    // and then `out` is left untouched (never another patient's record). Walks
    // the patient cursor.
    bool findPatient(int number, PatientData& out);

    // Appends the record under its own id and writes the table (a study
    // saved without its patient record gets one).
    void appendPatient(const PatientData& record);

    const std::vector<PatientData>& records() const { return list.records(); }
    const std::filesystem::path& tablePath() const { return path; }

    // Reads the table again when its file is there but not the one last
    // read or written (another program has rewritten it); a file gone is
    // written anew from the records by the next change.
    void refresh();

private:
    template <class Change>
    bool changeAndSave(Change&& change);
    static bool holdsAnything(pugi::xml_node root);
    void restart(std::string_view why, const std::vector<int>& patientNumbers);
    std::vector<PatientData> headerPatients() const;
    void replaceAll(std::vector<PatientData> records);

    std::filesystem::path folder;
    std::filesystem::path path;
    std::string readVersion;  // tableFileVersion of the file last read or written
    SignalFilePatientReader readSignalFilePatient;
    TRecordList<PatientData> list;
};
