#pragma once

#include <cstdint>
#include <filesystem>

class TPendingStudies;
class TStudyTable;

// Whether a study that a change left marked (TPendingStudies) when its
// process died had been stored whole all the same: a process that dies
// after a study's records say it is acquired but before its mark is gone
// left nothing unfinished, and the next open keeps that study instead of
// taking it out. Only what the files hold counts: the mark notes the size of
// the whole recording (TPendingStudies::noteStored), the recording has that
// size and its header names the study, no file of the study waits in the
// staging folder, and both the study table and the ".study" document call it
// acquired or processed. UI thread only, while the database is opened.
class TStoredStudyCheck {
public:
    TStoredStudyCheck(std::filesystem::path databaseFolder, const TStudyTable& studies,
                      const TPendingStudies& pending);

    // False also when a file cannot be read: a study is kept only on proof.
    bool storedWhole(int number) const;

private:
    bool listedAsStored(int number) const;
    bool documentSaysStored(int number) const;
    bool recordingWhole(int number, std::uintmax_t bytes) const;
    std::filesystem::path fileOf(int number, const char* extension) const;

    std::filesystem::path folder;
    const TStudyTable& studies;
    const TPendingStudies& pending;
};
