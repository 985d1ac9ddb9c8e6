#pragma once

#include <exception>
#include <string>
#include <vector>

class THolterDatabase;
class THolterStudy;

// Saves what changed in open studies before their windows close (a study
// window closed, Exit, the window manager's close, a signal that ends the
// program), as one write operation, before anything is closed: only the
// parts that changed are written. A save that fails (the folder does not
// answer, a full drive, any error but the loss of the folder) closes
// nothing: one box names what was not saved and why, and asks to try again
// (the default), to close without saving (the changes are forgotten, only
// at that word) or to cancel (the windows stay open with their changes).
// The loss of the folder is told by its one teller, naming the changes it
// leaves unsaved, and the program ends. UI thread only.
class TClosingSave {
public:
    struct OpenStudy {
        THolterStudy* study = nullptr;
        std::string caption;  // the study window's title
        // What the user typed, stored in the study and not saved yet
        // (TMDIChild::keepTypedWork), as the user is told of it: the study
        // itself is saved as well.
        std::vector<std::string> typed;
    };
    // What closes: one study window, or the program (whose database's own
    // changes, the default report options, are saved with the studies).
    enum class Closing { StudyWindow, Program };

    TClosingSave(THolterDatabase& database, Closing closing);

    // Whether the windows may close: every change saved, forgotten at the
    // user's word, or left to the loss of the folder.
    bool save(const std::vector<OpenStudy>& studies);
    // The same without asking (a signal ends the program): what the folder
    // takes is saved, and what it does not is logged, never kept for a box
    // (the window's next pass would show it to nobody, and a process a hung
    // mount keeps alive after its death would leave it on the screen), then
    // dropped: it is gone with the program, logged once. What it is about to
    // save is named to the end meanwhile, for an end forced before it is
    // done to name what it drops (platform::unsavedWork::SavingAtTheEnd).
    void saveUnasked(const std::vector<OpenStudy>& studies);

private:
    struct Failure {
        std::string caption;
        std::vector<std::string> unsaved;
        std::string why;  // empty for the loss of the folder
        std::exception_ptr error;
    };
    // Each study's changes and the database's own (a null study) when the
    // program closes.
    std::vector<OpenStudy> withOwnChanges(std::vector<OpenStudy> studies) const;
    // What the studies keep unsaved, as the user is told of it.
    std::vector<std::string> unsavedIn(const std::vector<OpenStudy>& studies) const;
    // One try over all of them, in one write operation: what failed, or the
    // loss of the folder, told.
    std::vector<Failure> trySaving(const std::vector<OpenStudy>& studies, bool& lost);
    std::string refusalText(const std::vector<Failure>& failures) const;
    void dropAll(const std::vector<OpenStudy>& studies);

    THolterDatabase& database;
    const Closing closing;
};
