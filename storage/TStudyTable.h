#pragma once

#include <filesystem>
#include <vector>

#include "model/THolterDatabase.h"
#include "storage/TRecordList.h"

// The study table "STUDIES" of the database folder and its records in memory
// (the database's `studies` with the study cursor). The database owns one and
// forwards the THolterDatabase operations to it. UI thread only.
//
// "STUDIES": root "studyTable" version="1", one "study" element with id per
// record, the fields as writeStudyElement writes them.
//
// Changes in memory (append/replace/remove) write nothing by themselves: the
// caller then runs saveStudyTable, which replaces the file atomically and
// throws EHolterError on failure (the change stays in memory, the old file
// intact).
class TStudyTable {
public:
    using StudyData = THolterDatabase::StudyData;

    explicit TStudyTable(std::filesystem::path folder);

    // Reads "STUDIES". A missing file, or one that does not parse (moved aside
    // under a dated name first), is rebuilt from the ".study" files and
    // written. A record whose id is not a number is skipped and logged; a
    // record without a known status gets the status its files show.
    void loadStudyTable();

    // Writes every record (the study cursor ends past the last one).
    void saveStudyTable();

    // Replaces the table by the readable "*.study" documents of the folder, in
    // name order (unreadable ones are skipped and logged), and writes it.
    void rebuildStudyTable();

    // The study cursor: getFirstStudy restarts the walk; both copy a record
    // into `out` and answer true, or answer false with `out` untouched.
    bool getFirstStudy(StudyData& out);
    bool getNextStudy(StudyData& out);

    const std::vector<StudyData>& records() const { return list.records(); }
    void append(const StudyData& record) { list.append(record); }
    bool replace(const StudyData& record) { return list.replace(record); }  // first with its id
    bool remove(int number) { return list.remove(number); }                 // first with that id

    // The highest study number in the table; 0 for an empty table.
    int highestStudyId() const;

    const std::filesystem::path& tablePath() const { return path; }

private:
    std::filesystem::path folder;
    std::filesystem::path path;
    TRecordList<StudyData> list;
};
