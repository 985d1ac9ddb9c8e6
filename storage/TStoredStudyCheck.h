#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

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
// acquired or processed. A store writes the document and the header before
// that note, so a study noted stored whose document or header cannot be
// read or parsed was not cut short by its store: what failed is the read
// (a share that hiccups, a disk error), and nothing is proven. UI thread
// only, while the database is opened.
class TStoredStudyCheck {
public:
    enum class Verdict {
        Whole,       // every file read and proves the study stored
        Unfinished,  // the files read, and show a change cut short
        Unknown,     // a file could not be read or parsed: no proof either way
    };
    struct Judgement {
        Verdict verdict = Verdict::Unknown;
        std::string doubt;  // for Unknown: the files that could not be judged, and why
    };

    TStoredStudyCheck(std::filesystem::path databaseFolder, const TStudyTable& studies,
                      const TPendingStudies& pending);

    // Never throws for a file it cannot read: that is a doubt. A refusal of
    // a held folder (platform::EFolderRefused) goes through.
    Judgement judge(int number) const;

private:
    bool listedAsStored(int number) const;
    Judgement judgeDocument(int number) const;
    Judgement judgeRecording(int number, std::uintmax_t bytes) const;
    std::filesystem::path fileOf(int number, const char* extension) const;

    std::filesystem::path folder;
    const TStudyTable& studies;
    const TPendingStudies& pending;
};
