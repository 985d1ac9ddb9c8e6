#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "storage/TSavedContent.h"

class THolterDatabase;

// The pick-list table "AUXTABLES" of the database folder: root
// "AuxiliarTables" version="1" with always six table elements in this order,
// each holding one item element per item of its list:
//   "PlansTable"/"Plan"             planList
//   "DoctorsTable"/"Doctors"        doctorList
//   "RefersTable"/"Refers"          referringDoctorList
//   "TreatmentTable"/"Treatment"    treatmentList
//   "MedicationTable"/"Medication"  medicationList
//   "CommentsTable"/"Comments"      commentList
// On reading, every child element of a table element is an item, except in
// "PlansTable", where only elements named "Plan" are; several table elements
// of one name are all read in document order. The lists live in the
// database's fields; this class only reads and writes the file. UI thread only.
class TAuxTables {
public:
    // The six lists in file order (plans, doctors, referring doctors,
    // treatments, medications, comments); not owned.
    using PickLists = std::array<std::vector<std::string>*, 6>;

    // The six pick-list fields of the database, in file order.
    static PickLists listsOf(THolterDatabase& database);

    explicit TAuxTables(std::filesystem::path folder);

    // Empties the six lists and reads the table into them. A missing file
    // leaves them empty and writes nothing; a file that does not parse is
    // moved aside under a dated name and treated as missing.
    void loadAuxTables(const PickLists& lists);
    void loadAuxTables(THolterDatabase& database) { loadAuxTables(listsOf(database)); }

    // Writes the six lists through the atomic replace; throws EHolterError on
    // failure (old file intact) after putting the lists last read or written
    // back.
    void saveAuxTables(const PickLists& lists);
    void saveAuxTables(THolterDatabase& database) { saveAuxTables(listsOf(database)); }

    const std::filesystem::path& tablePath() const { return path; }

private:
    using ListCopies = std::array<std::vector<std::string>, 6>;
    static ListCopies copiesOf(const PickLists& lists);
    void writeAuxTables(const PickLists& lists) const;

    std::filesystem::path path;
    TSavedContent<ListCopies> saved;
};
