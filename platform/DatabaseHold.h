#pragma once

#include <filesystem>
#include <string>

// One program per study database: the file "HOLD" in the database folder
// names the program that uses the folder (its process stamp, machine, user
// and the time it took it) for as long as it runs. It is created exclusively
// (a whole file published by link(), platform/AtomicFile.h), which works on
// file systems where flock does not, and it is read back by every program
// that starts on the folder, on this machine or on another.
//
// A hold of a program of this machine that no longer runs (killed, crashed,
// before a reboot) is taken back at once. A hold of another machine cannot
// be checked: only the caller, once the user has confirmed that the program
// there is closed, takes it over (takeOver). Taking back and taking over are
// race-free between programs starting at once: one program at a time
// removes a hold, under a mark file created exclusively, and only while the
// file still holds what it read; then every program tries the exclusive
// creation again, and one wins.
namespace platform {

// Who holds a database folder.
struct HoldOwner {
    std::string stamp;    // ProcessStamp.h; meaningful on the holder's machine only
    std::string host;     // host name
    std::string machine;  // /etc/machine-id, empty when unknown
    std::string user;     // login name, empty when unknown
    long long since = 0;  // seconds since 1970-01-01 UTC

    // "key=value" lines; parse gives an owner with an empty host for a text
    // that is not a hold.
    std::string text() const;
    static HoldOwner parse(const std::string& text);
    // The owner of a hold the calling process takes now.
    static HoldOwner ofThisProcess();
    // Same machine id (or, where either is unknown, the same host name).
    bool onThisMachine() const;
    // `since` as a local date-time value (DateTime.h).
    double sinceLocal() const;
};

class DatabaseHold {
public:
    static constexpr const char* kFileName = "HOLD";
    // The mark of a program removing a dead or confirmed hold.
    static constexpr const char* kRemovalName = "HOLD.removing";
    enum class State { Taken, HeldByRunningProgram, HeldOnAnotherMachine };

    // Creates the folder when missing and tries to take its hold. Throws
    // EHolterError "<folder>: <reason>" when the folder cannot be created
    // or written, or the file system cannot create the hold file (a link
    // refused): nothing then holds the folder, and nothing may use it.
    explicit DatabaseHold(std::filesystem::path folder);
    // Lets go of a hold this object took (the file is removed only while it
    // still names this process).
    ~DatabaseHold();
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;

    State state() const { return current; }
    bool taken() const { return current == State::Taken; }
    // The program that holds the folder when it is not taken.
    const HoldOwner& owner() const { return holder; }
    const std::filesystem::path& folder() const { return root; }

    // Takes over the hold of another machine read at construction, after the
    // user has confirmed that its program is closed. False (state and owner
    // then telling the new holder) when the hold changed meanwhile.
    bool takeOver();

    // The user's texts, translated, the time in the user's formats: why this
    // program may not use the folder, and the question whether the program
    // on the other machine is closed (its default answer must be No).
    std::string refusalText() const;
    std::string takeOverQuestion() const;
    // Throws EHolterError(refusalText()) unless the hold is taken (the tools).
    void requireTaken() const;
    // The text of a folder that cannot be held (the error thrown above).
    static std::string failureText(const std::string& reason);

private:
    std::filesystem::path file() const { return root / kFileName; }
    void take();
    bool create();
    bool remove(const std::string& stale);
    std::string sinceText() const;

    std::filesystem::path root;
    std::string own;   // this process's hold text once taken
    std::string read;  // the holder's text as read
    HoldOwner holder;
    State current = State::HeldByRunningProgram;
};

}  // namespace platform
