#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/HoldFile.h"
#include "platform/HoldOwner.h"
#include "platform/RemovalTurn.h"

// One program per study database: the file "HOLD" in the database folder
// names the program that uses the folder (HoldOwner) for as long as it runs.
// It is created exclusively (platform/AtomicFile.h: a whole file published
// by link(), or, where the file system has no hard links, a name created
// exclusively and written in place), and it is read back (HoldFile) by every
// program that starts on the folder, on this computer or on another. Where
// the file system allows, the holder also keeps a kernel lock (flock) on the
// open file, taken before the file appears or before any byte is written: a
// hold file whose lock another process keeps is in use, whatever it holds.
//
// A hold of a program of this computer that has ended (killed, crashed,
// before a reboot) is taken back at once. A hold of another computer cannot
// be checked, nor can a hold file that is no hold (a folder, a pipe, a file
// too large or naming nobody): only the caller, once the user has confirmed
// that no program uses the folder, takes it over (takeOver). A hold is
// removed only in the remover's turn (RemovalTurn), under the exclusive lock
// of the file, taken through a descriptor open for writing so that it binds
// on NFS too, and only while the name still names the file judged: the file
// is moved to a name of the remover's own and removed there only when it is
// the file judged, else it is put back. Then every program tries the
// exclusive creation again, and one wins. A program that finds another at
// work on the hold (taking it back, writing it in place) waits for it, a
// bounded time.
//
// Where the file system has no kernel locks, or they do not reach from one
// computer to another, two programs of different computers that both take
// over one hold can still both hold the folder if one of them is held up
// for longer than RemovalTurn::kAbandonedAge in the middle of it.
namespace platform {

class DatabaseHold {
public:
    static constexpr const char* kFileName = "HOLD";
    static constexpr std::chrono::milliseconds kWaitLimit{10000};
    enum class State {
        Taken,
        // A running program of this computer holds the folder, a program of
        // another computer whose hold is locked, or a program taking a hold
        // back (owner()).
        HeldByRunningProgram,
        // Another computer's hold, or another computer's removal mark that
        // keeps every program from its turn (owner()): to be asked about.
        HeldOnAnotherMachine,
        // Another process keeps the hold file (or a removal mark that
        // names nobody) locked, and it names no running program: an ended
        // program's hold, or no hold at all.
        LockedElsewhere,
        // The hold file or a removal mark cannot be read (unreadableFile()).
        Unreadable
    };

    // Creates the folder when missing and tries to take its hold, waiting up
    // to `waitLimit` for another program's taking back; `waiting` is called
    // at every pause of that wait. Throws EHolterError "<folder>: <reason>"
    // when the folder cannot be created or written, or the hold file cannot
    // be created: nothing then holds the folder, and nothing may use it.
    explicit DatabaseHold(std::filesystem::path folder,
                          std::chrono::milliseconds waitLimit = kWaitLimit,
                          std::function<void()> waiting = {});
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
    // over the hold or the removal mark of another computer asked about, or
    // sets the unreadable file aside under a dated name, and takes the hold.
    // False (state and owner then telling what holds the folder now) when
    // something else holds it meanwhile. Throws EHolterError when the file
    // cannot be set aside.
    bool takeOver();

    // The user's texts, translated, the time in the user's formats: why this
    // program may not use the folder, and (another computer's hold or mark,
    // an unreadable file) the question whether to take it over, whose
    // default answer must be No.
    std::string refusalText() const;
    std::string takeOverQuestion() const;
    // The text of a folder that cannot be held (the error thrown above).
    static std::string failureText(const std::string& reason);

    // Called at each step of a removal: "marked" (the turn taken), "locked"
    // (the old file locked and checked), "moved" (the old file under the
    // remover's own name), "removed"; for tests that hold up or end a
    // program there.
    static void onRemovalStep(std::function<void(std::string_view step)> hook);

private:
    enum class Removal { Removed, Changed, Locked, Busy, Unreadable };
    // What one look at the folder came to: the hold taken or refused (Done),
    // the hold removed by this program (Again), changed by another (Changed)
    // or in another's hands for now (Wait).
    enum class Look { Done, Again, Changed, Wait };

    std::filesystem::path file() const { return root / kFileName; }
    void take();
    Look lookOnce();
    Look lockedByAnother(std::unique_ptr<HoldFile> found);
    void endWait();
    bool create();
    Removal remove(HoldFile& found, RemovalTurn::Marks& others);
    bool confirmedByUser(const HoldFile& found) const;
    void heldBy(const HoldOwner& owner);
    void askAbout(std::unique_ptr<HoldFile> found);
    void unreadableAt(std::unique_ptr<HoldFile> entry);
    void setUnreadableAside();
    std::string sinceText() const;

    std::filesystem::path root;
    std::chrono::milliseconds waitLimit;
    std::function<void()> waiting;
    int ownFile = -1;  // the hold taken, kept open (and locked) while held
    // What the user confirmed may be taken over: the texts of holds and
    // marks of other computers.
    std::vector<std::string> confirmed;
    HoldOwner holder;
    std::unique_ptr<HoldFile> questioned;  // another computer's hold or mark
    std::unique_ptr<HoldFile> unreadable;
    std::unique_ptr<HoldFile> remover;  // the mark of a removal waited for
    std::filesystem::path locked;       // LockedElsewhere: the file locked
    State current = State::HeldByRunningProgram;
};

}  // namespace platform
