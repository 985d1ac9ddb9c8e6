#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hold/FolderClock.h"
#include "platform/hold/HoldFile.h"
#include "platform/hold/HoldOwner.h"
#include "platform/hold/RemovalTurn.h"

// One program per study database: the file "HOLD" in the database folder
// names the program that uses the folder (HoldOwner) for as long as it runs.
// It is created exclusively (platform/AtomicFile.h: a whole file published
// by link(), or, where the file system has no hard links, a name created
// exclusively and written in place), and it is read back (HoldFile) by every
// program that starts on the folder, on this computer or on another. Where
// the file system allows, the holder also keeps a kernel lock (flock) on the
// open file the name names, taken before the file appears or before any
// byte is written: a hold file whose lock another process keeps is in use,
// whatever it holds, and a hold that names a program and is kept locked is
// refused at once.
//
// A hold of a program of this computer that has ended (killed, crashed,
// before a reboot) is taken back at once, and so is a hold file left empty
// or half written for longer than its writer takes (HoldFile::kWriterTime)
// where locks would have shown a writer at work; until then it is waited
// for. A hold of another computer cannot be checked: one taken moments ago
// on the folder's clock (FolderClock) is in use, an older one only the
// caller takes over, once the user has confirmed that no program uses the
// folder (takeOver); so does a hold file that is no hold (a folder, a pipe,
// a file too large or naming nobody, or, where there are no locks, a file
// left unfinished). A hold is removed only in the remover's turn
// (RemovalTurn), under the exclusive lock of the file, taken through a
// descriptor open for writing so that it binds on NFS too, and only while
// the name still names the file judged: the file is moved to a name of the
// remover's own and removed there only when it is the file judged, else it
// is put back. Then every program tries the exclusive creation again, and
// one wins; a writer that finds its file taken away once it is written
// looks again. A program that finds another at work on the hold (taking it
// back, writing it in place) waits for it, a bounded time.
//
// Where the file system has no kernel locks, or they do not reach from one
// computer to another, two programs of different computers that both take
// over one hold can still both hold the folder if one of them is held up
// for longer than RemovalTurn::kAbandonedAge in the middle of it, or if the
// user confirms that a program is closed that is in fact at work.
namespace platform {

class DatabaseHold {
public:
    static constexpr const char* kFileName = "HOLD";
    static constexpr std::chrono::milliseconds kWaitLimit{10000};
    // Another computer's hold younger than this on the folder's clock is in
    // use: its program has just started, and nobody is asked about it.
    static constexpr std::chrono::seconds kFreshHoldAge{10};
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
    // What a start waits for: another program at work on the hold (taking
    // it back, writing it), or a process that keeps the hold file locked
    // and is no program at work on it.
    enum class Waiting { ForProgram, ForLock };

    // Tries to take the hold of the folder, waiting up to `waitLimit` for
    // another program at work on it; `waiting` is called at every pause of
    // that wait (a zero limit never waits). The folder is never made here
    // (DatabaseFolder decides that). Throws ESystemCallError
    // "<folder>: <reason> (<call>)" when the folder is missing or cannot be
    // written, or the hold file cannot be created, and
    // EHolterError "<folder>: <reason>" when the hold file keeps changing
    // and names no program: nothing then holds the folder, and nothing may
    // use it.
    explicit DatabaseHold(std::filesystem::path folder,
                          std::chrono::milliseconds waitLimit = kWaitLimit,
                          std::function<void(Waiting)> waiting = {});
    // Lets go of a hold this object took: the file is removed only while its
    // name still names the file created.
    ~DatabaseHold();
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;

    State state() const { return current; }
    bool taken() const { return current == State::Taken; }
    // Whether this program still holds the folder it took: "HOLD" there
    // still names the file it keeps open. Cheap, and safe from any thread.
    // While taken, every write under the folder asks it first (HeldFolders.h).
    bool stillHeld() const;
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
    // The text of a folder that cannot be held (the error thrown above,
    // `error` its errno or 0): a full drive is told as such, and the advice
    // to check the folder is given only where the folder is the trouble.
    static std::string failureText(const std::string& reason, int error);

    // Called at each step of a creation in place (where there are no hard
    // links): "created" (the hold's file made under its name, not yet locked
    // nor written), "created and locked"; and of a removal: "marked" (the turn
    // taken), "locked" (the old file locked and checked), "moved" (the old
    // file under the remover's own name), "removed". For tests that hold up
    // or end a program there.
    static void onStep(std::function<void(std::string_view step)> hook);

private:
    enum class Removal { Removed, Changed, Locked, Busy, Unreadable };
    // What one look at the folder came to: the hold taken or refused (Done),
    // the hold removed by this program (Again), changed by another (Changed)
    // or in another's hands for now (Wait).
    enum class Look { Done, Again, Changed, Wait };

    std::filesystem::path file() const { return root / kFileName; }
    void take();
    void lookUntilDone();
    Look lookOnce();
    Look lockedByAnother(std::unique_ptr<HoldFile> found);
    Look unfinishedHold(std::unique_ptr<HoldFile> found, HoldFile::Lock lock);
    Look takeBack(HoldFile& found, const std::string& what);
    void endWait();
    void endChanging();
    bool create();
    Removal remove(HoldFile& found, RemovalTurn::Marks& others);
    void removeLeftovers();
    bool confirmedByUser(const HoldFile& found) const;
    void heldBy(const HoldOwner& owner);
    void heldOnAnotherMachine(std::unique_ptr<HoldFile> found);
    void unreadableAt(std::unique_ptr<HoldFile> entry);
    void setUnreadableAside();
    std::string sinceText() const;

    std::filesystem::path root;
    std::chrono::milliseconds waitLimit;
    std::function<void(Waiting)> waiting;
    FolderClock clock;
    int ownFile = -1;  // the hold taken, kept open (and locked) while held
    // What the user confirmed may be taken over: the texts of holds and
    // marks of other computers.
    std::vector<std::string> confirmed;
    HoldOwner holder;
    // How long ago another computer's hold or mark was written, on the
    // folder's clock, where it can be told.
    std::optional<std::chrono::seconds> holderAge;
    std::unique_ptr<HoldFile> questioned;  // another computer's hold or mark
    std::unique_ptr<HoldFile> unreadable;
    // Of the last look that waited: the mark of a removal at work, or a
    // hold file still being written.
    std::unique_ptr<HoldFile> remover;
    std::unique_ptr<HoldFile> unfinished;
    Waiting waitingFor = Waiting::ForProgram;
    std::filesystem::path locked;  // LockedElsewhere: the file locked
    State current = State::HeldByRunningProgram;
};

}  // namespace platform
