#pragma once

#include <filesystem>
#include <string>

// An event as the event editor shows it: start as a naive date-time value
// (days since 1899-12-30), length in seconds, the recording's bounds for the
// checks, and the folder of the description history.
struct TEventDraft {
    double recordingStart = 0;
    int recordingLength = 0;
    double eventStart = 0;
    int eventLength = 0;
    std::string eventText;
    bool showInReport = false;
    std::filesystem::path historyFolder;
};

// A new beat subclass: one of the basic beat types and its subtype label.
struct TSubclassDraft {
    int typeIndex = 0;
    std::string subtypeLabel;
};

// The dialogs the review pages open. The program installs the real dialogs
// (the pages sit below the program and cannot make them); tests install a
// scripted stand-in. UI thread only; each call is modal.
class IReviewDialogs {
public:
    virtual ~IReviewDialogs() = default;

    // Edits `draft` in place; true when the user accepted.
    virtual bool editEvent(TEventDraft& draft) = 0;
    // Asks for a new subclass; true with `draft` filled when accepted.
    virtual bool createSubclass(TSubclassDraft& draft) = 0;
};

// The dialogs in use: the last installed by a ScopedReviewDialogs, or one that
// declines every request when none is installed. Never null.
IReviewDialogs& reviewDialogs();

// Puts `dialogs` (not owned; it must outlive the scope) in place of the
// current ones for the scope's life. Scopes nest and end in reverse order.
class ScopedReviewDialogs {
public:
    explicit ScopedReviewDialogs(IReviewDialogs& dialogs);
    ~ScopedReviewDialogs();
    ScopedReviewDialogs(const ScopedReviewDialogs&) = delete;
    ScopedReviewDialogs& operator=(const ScopedReviewDialogs&) = delete;

private:
    IReviewDialogs* previous;
};
