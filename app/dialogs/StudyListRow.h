#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "model/THolterDatabase.h"

// One row of the study organizer: a study with its patient's names, its date
// and its state, with the values its columns sort by.
struct StudyListRow {
    int id = 0;
    std::string surname;  // "--" without a patient record
    std::string name;
    std::optional<double> date;  // the study's date-time; none when it does not decode
    QString dateText;
    QString state;  // "Adquirido", "Procesado" or empty

    // The row of a study and its patient record (null when there is none).
    static StudyListRow of(const THolterDatabase::StudyData& study,
                           const THolterDatabase::PatientData* patient);
};

// Three-way comparison for the organizer's columns before the direction is
// applied: 0 highest number first, 1 and 2 surname and name A to Z (case of
// A to Z ignored), 3 latest date first (0 when either date is missing), 4
// state A to Z.
int compareStudyRows(const StudyListRow& first, const StudyListRow& second, int column);

// Sorts stably by `column` and `direction` (+1 or -1).
void sortStudyRows(std::vector<StudyListRow>& rows, int column, int direction);

// Whether the study shows for the filter (already lower-cased and trimmed):
// every study for an empty filter, else those whose patient's surname or name,
// lower-cased in A to Z only, contains it.
bool studyMatches(const StudyListRow& row, bool hasPatient, const std::string& filter);

// The file name proposed for an archive of the rows (in list order):
// "Archivo Ravovu" translated, "_[name surname]" for the first five, "_[etc]"
// after more than five, every "/" as "_", and ".zip".
QString archiveFileName(const std::vector<const StudyListRow*>& rows);
