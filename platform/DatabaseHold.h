#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/HoldFile.h"
#include "platform/HoldOwner.h"
#include "platform/RemovalTurn.h"

// One program per study database: the file "HOLD" in the database folder
// names the program that uses the folder (HoldOwner) for as long as it runs.
// It is created exclusively (a whole file published by link(),
// platform/AtomicFile.h), which works on every file system, and it is read
// back (HoldFile) by every program that starts on the folder, on this
// computer or on another. Where the file system allows, the holder also keeps
// a kernel lock (flock) on the open file, taken before the file appears: a
// hold whose lock another process holds is in use, whatever its text says.
//
// A hold of a program of this computer that has ended (killed, crashed,
// before a reboot) is taken back at once. A hold of another computer cannot
// be checked, nor can a hold file that is no hold (a folder, a pipe, a file
// too large or naming nobody): only the caller, once the user has confirmed
// that no program uses the folder, takes it over (takeOver). A hold is
// removed only in the remover's turn (RemovalTurn, which needs no kernel
// lock), under the exclusive lock of the file, where there is one, and only
// while the name still names the file read: a removal never removes another
// program's hold. Then every program tries the exclusive creation again, and
// one wins. A program that finds another taking a hold back waits for it, a
// bounded time.
namespace platform {

class DatabaseHold {
public:
    static constexpr const char* kFileName = "HOLD";
    static constexpr std::chrono::milliseconds kWaitLimit{10000};
    enum class State { Taken, HeldByRunningProgram, HeldOnAnotherMachine, Unreadable };

    // Creates the folder when missing and tries to take its hold, waiting up
    // to `waitLimit` for another program's taking back. Throws EHolterError
    // "<folder>: <reason>" when the folder cannot be created or written, or
    // the file system cannot create the hold file (a link refused): nothing
    // then holds the folder, and nothing may use it.
    explicit DatabaseHold(std::filesystem::path folder,
                          std::chrono::milliseconds waitLimit = kWaitLimit);
    // Lets go of a hold this object took: the file is removed only while its
    // name still names the file created.
    ~DatabaseHold();
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;

    State state() const { return current; }
    bool taken() const { return current == State::Taken; }
    // The program that holds the folder when it is held by another.
    const HoldOwner& owner() const { return holder; }
    // Unreadable: the hold file or the removal mark that cannot be read.
    const std::filesystem::path& unreadableFile() const;

    // After the user has confirmed that no program uses the folder: takes
    // over the hold of another computer read at construction, or sets the
    // unreadable file aside under a dated name, and takes the hold. False
    // (state and owner then telling what holds the folder now) when the hold
    // changed meanwhile. Throws EHolterError when the file cannot be set
    // aside.
    bool takeOver();

    // The user's texts, translated, the time in the user's formats: why this
    // program may not use the folder, and (another computer's hold, an
    // unreadable file) the question whether to take it over, whose default
    // answer must be No.
    std::string refusalText() const;
    std::string takeOverQuestion() const;
    // The text of a folder that cannot be held (the error thrown above).
    static std::string failureText(const std::string& reason);

    // Called at each step of a removal: "marked" (the turn taken), "locked"
    // (the old file locked and checked), "removed"; for tests that hold up
    // or end a program there.
    static void onRemovalStep(std::function<void(std::string_view step)> hook);

private:
    enum class Removal { Removed, Changed, Locked, Busy, Unreadable };

    std::filesystem::path file() const { return root / kFileName; }
    void take();
    bool create();
    Removal remove(HoldFile& found, RemovalTurn::Marks& others);
    void heldBy(const HoldOwner& owner);
    void unreadableAt(std::unique_ptr<HoldFile> entry);
    void setUnreadableAside();
    std::string sinceText() const;

    std::filesystem::path root;
    std::chrono::milliseconds waitLimit;
    int ownFile = -1;       // the hold taken, kept open (and locked) while held
    std::string read;       // the text of another computer's hold as read
    std::string confirmed;  // the one the user confirmed to take over
    HoldOwner holder;
    std::unique_ptr<HoldFile> unreadable;
    State current = State::HeldByRunningProgram;
};

}  // namespace platform
