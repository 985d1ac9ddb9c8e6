#pragma once

#include <filesystem>
#include <vector>

// The studies in the middle of a change that touches their files and their
// table records together: creation, archive restore, import, deletion. Each
// is marked by a file "<staging folder>/%08d.pending" that holds the pid of
// the process making the change, written before the change begins and
// removed when it is over. A database opened after that process died takes
// every study it finds marked so out whole (files, staged files, study and
// patient records): a study is either registered with its files, or gone.
// UI thread only.
class TPendingStudies {
public:
    TPendingStudies(std::filesystem::path databaseFolder, std::filesystem::path stagingFolder);

    // Throws EHolterError("error writing file: <mark>") when the mark cannot
    // be written; the change must then not begin. A failed begin leaves no
    // staging folder of its own behind.
    void begin(int number);
    // The mark of a removal, which must go through also on a full disk: when
    // the pid cannot be written the mark is made empty, which needs no data
    // space. An empty mark names no owner, so a database opened meanwhile
    // finishes the removal itself: the outcome is the same either way.
    void beginRemoval(int number);
    // Removes the mark (and the staging folder once empty); never throws.
    void end(int number);
    // The numbers marked by processes that no longer run, in name order.
    std::vector<int> abandoned() const;
    // Whether a running process holds the mark of that number.
    bool heldByRunningProcess(int number) const;
    // Removes the files a change of that number may have left: "%08d.<ext>"
    // in the database folder (not the dated copies of damaged files) and
    // every staged file of the number.
    void removeFiles(int number) const;

private:
    std::filesystem::path markOf(int number) const;
    void removeEmptyStaging() const;

    std::filesystem::path folder;
    std::filesystem::path staging;
};
