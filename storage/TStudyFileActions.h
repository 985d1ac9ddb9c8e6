#pragma once

// Whether opening or creating a study makes each of its six part files anew
// (an existing file loses its content) or opens the file as it is.
enum class TFileAction { Create, Open };

struct TStudyFileActions {
    TFileAction signal = TFileAction::Create;
    TFileAction beats = TFileAction::Create;
    TFileAction classification = TFileAction::Create;
    TFileAction events = TFileAction::Create;
    TFileAction reportData = TFileAction::Create;
    TFileAction editedResults = TFileAction::Create;

    // Opening by status: a new study (0) gets every file anew; an acquired
    // one (1, and any status other than 0 and 2) keeps its recording,
    // events, report data and edited results but gets empty beat and class
    // files, so that processing starts from nothing; a processed one (2)
    // keeps everything.
    static TStudyFileActions forStatus(int status);
    // Creating a study makes every file anew.
    static TStudyFileActions allCreated() { return {}; }

    bool operator==(const TStudyFileActions&) const = default;
};
