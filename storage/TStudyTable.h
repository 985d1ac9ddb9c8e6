#pragma once

#include <filesystem>
#include <functional>
#include <string>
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
// Every change (append/store/replace/remove) writes the table at once through
// the atomic replace. A failed write throws EHolterError and takes the change
// back, so the records in memory always match the file.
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
    // A table that lists no study while study documents lie in the folder
    // was emptied or replaced by something else: it is moved aside under a
    // dated name and rebuilt from them. The document of a study that a
    // running program is making (`beingMade`) is no sign of that: its record
    // comes when it is made. Throws EHolterError when the table cannot be
    // moved aside (it then stays untouched).
    void rebuildIfItListsNone(const std::function<bool(int)>& beingMade);

    // The study cursor: getFirstStudy restarts the walk; both copy a record
    // into `out` and answer true, or answer false with `out` untouched.
    bool getFirstStudy(StudyData& out);
    bool getNextStudy(StudyData& out);

    const std::vector<StudyData>& records() const { return list.records(); }
    void append(const StudyData& record);
    // Replaces the first record with its id, else appends it.
    void store(const StudyData& record);
    bool replace(const StudyData& record);  // first with its id; false (still written) for none
    bool remove(int number);                // first with that id; false (still written) for none

    // The highest study number in the table; 0 for an empty table.
    int highestStudyId() const;
    // The patient numbers the studies name (none for 0 or below), once each.
    std::vector<int> patientNumbers() const;

    const std::filesystem::path& tablePath() const { return path; }

    // Reads the table again when its file is there but not the one last
    // read or written (another program has rewritten it); a file gone is
    // written anew from the records by the next change.
    void refresh();

private:
    template <class Change>
    bool changeAndSave(Change&& change);

    std::filesystem::path folder;
    std::filesystem::path path;
    std::string readVersion;  // tableFileVersion of the file last read or written
    TRecordList<StudyData> list;
};
