#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/hold/FolderClock.h"
#include "platform/hold/HoldFile.h"
#include "platform/hold/HoldOwner.h"
#include "platform/hold/HoldRenewal.h"
#include "platform/hold/OwnHold.h"
#include "platform/hold/RemovalTurn.h"
#include "platform/hold/StartCalls.h"

// One program per study database: the file "HOLD" in the database folder
// names the program that uses the folder (HoldOwner) for as long as it runs.
// It is created exclusively (platform/files/AtomicFile.h: a whole file published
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
// before a reboot) is taken back at once, and so is a hold file or removal
// mark left empty or half written for longer than its writer takes
// (HoldPace::writer, on the folder's clock, or where that cannot tell, on
// this start's own clock while it watches the file unchanged), on every
// disk: a writer only held up finds, once it has written, that its name no
// longer names its file, and holds nothing. Until then it is waited for. A
// holder renews its hold at a steady pace for as long as it holds it
// (HoldRenewal), and finds out there when the hold is no longer its own
// (stillHeld). Another computer's hold, whose process cannot be checked, is
// watched for a renewal for longer than a network folder keeps what it read
// (HoldPace::watch): one renewed is in use and refused, naming it; only one
// that stays unrenewed is asked about, from a read made once the watch is
// over, and only the caller takes it over, once the user has confirmed that
// no program uses the folder (takeOver); so does a hold file that is no hold
// (a folder, a pipe, a file too large or naming nobody). A hold is removed
// only in the remover's turn (RemovalTurn), under the exclusive lock of the file, taken through a
// descriptor open for writing so that it binds on NFS too, and only while
// the name still names the file judged: the file is moved to a name of the
// remover's own and removed there only when it is the file judged, else it
// is put back. Then every program tries the exclusive creation again, and
// one wins; a writer that finds its file taken away once it is written, or
// its lock held by a remover, writes nothing and looks again. A program
// that finds another at work on the hold (taking it back, writing it)
// waits for it, a bounded time. platform/hold/README.md tells the whole.
//
// Where the file system has no kernel locks, or they do not reach from one
// computer to another, two programs of different computers that both take
// over one hold can still both hold the folder if one of them is held up
// for longer than RemovalTurn::kAbandonedAge in the middle of it; a holder
// stopped for longer than the watch may be taken over, and finds out at its
// next renewal.
namespace platform {

class DatabaseHold {
public:
    static constexpr const char* kFileName = "HOLD";
    static constexpr std::chrono::milliseconds kWaitLimit{10000};
    // How long a start whose new hold gave no answer waits for its let-go.
    static constexpr std::chrono::milliseconds kLetGoWait{1000};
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
        Unreadable,
        // The folder gave no answer within HoldPace::answerWait (it does
        // not answer right now) to the start's look at it, to a read of the
        // hold file or to the hold just made: nothing holds the folder, and
        // a hold made is removed where the folder lets it, else left as an
        // ended program's hold of this computer, taken back without a word
        // by the next start here.
        Unreachable,
        // The user gave the start up during one of its waits (the notice's
        // Cancelar: heldFolders::WriteOperation::cancel on the start's
        // thread): nothing holds the folder, and what was made is let go of
        // as after Unreachable.
        Cancelled,
        // The drive the folder is on was taken away while the start waited
        // for a call there (StartDriveWatch): as after Unreachable.
        DriveGone
    };
    // What a start waits for: another program at work on the hold (taking
    // it back, writing it), a process that keeps the hold file locked and
    // is no program at work on it, a renewal of another computer's hold
    // (whether the program there is at work), or the folder's answer as its
    // own hold is made (a folder that stops answering, one that answers
    // slowly, or one not yet known to do either).
    enum class Waiting {
        ForProgram,
        ForLock,
        ForRenewal,
        ForAnswer,
        ForSlowAnswer,
        ForPendingAnswer
    };

    // Tries to take the hold of the folder, waiting up to `waitLimit` for
    // another program at work on it; `waiting` is called at every pause of
    // that wait (a zero limit never waits). The folder is never made here
    // (DatabaseFolder decides that). Throws ESystemCallError
    // "<folder>: <reason> (<call>)" when the folder is missing or cannot be
    // written, or the hold file cannot be created, and
    // EHolterError "<folder>: <reason>" when the hold file keeps changing
    // and names no program: nothing then holds the folder, and nothing may
    // use it. Every call it makes on the folder (its look at it, the making
    // of its hold and the look at the file system it is on, its reads of the
    // hold file and of removal marks, its turn, moves and removals, the
    // folder's clock, the leftovers once held) is made on a thread of its
    // own (StartCalls.h), `waiting` told Waiting::ForPendingAnswer once one
    // has gone unanswered past a lateAnswer, ForAnswer while one has
    // gone without any answer of the folder for kLateAnswersInACall
    // lateAnswers (ThreadAnswers.h: 3 s), ForSlowAnswer once the start's
    // calls add up past a lateAnswer (a second) while the folder answers
    // their requests: one the folder does not answer within
    // HoldPace::answerWait ends the start as State::Unreachable, a hold
    // taken let go of. A start given up by its user ends within a slice of
    // its wait, a call's or a pause's, or at its next call where it was
    // given up between two, as State::Cancelled.
    explicit DatabaseHold(std::filesystem::path folder,
                          std::chrono::milliseconds waitLimit = kWaitLimit,
                          std::function<void(Waiting)> waiting = {});
    // Lets go of a hold this object took: the file is removed only while its
    // name still names the file created.
    ~DatabaseHold();
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;

    State state() const { return verdict.state; }
    bool taken() const { return verdict.state == State::Taken; }
    // Whether this program still holds the folder it took, as far as the
    // looks at its hold (the renewal's, the writers') found: once found lost
    // it is never held again. Makes no call to the file system, and is safe
    // from any thread. While taken, every write under the folder confirms
    // the hold first (WriteChecks.h, OwnHold.h).
    bool stillHeld() const;
    // The program that holds the folder when it is held by another.
    const HoldOwner& owner() const { return verdict.holder; }
    // Unreadable: the hold file or the removal mark that cannot be read.
    const std::filesystem::path& unreadableFile() const;

    // After the user has confirmed that no program uses the folder: takes
    // over the hold or the removal mark of another computer asked about, or
    // sets the unreadable file aside under a dated name, and takes the hold.
    // False (state and owner then telling what holds the folder now) when
    // something else holds it meanwhile, or the folder gives no answer
    // (State::Unreachable). Throws EHolterError when the file cannot be set
    // aside.
    bool takeOver();
    // The start cannot go on once the hold was taken (called only then):
    // its user gave it up, or the folder's drive was taken away, during the
    // look at the drive it is on. The hold is let go of as a hold just made
    // that gives no answer is, and the state says why (stopped()).
    void giveUp();
    // Whether the start in force on the calling thread was stopped, and
    // how: its user gave it up (State::Cancelled, which comes first), or
    // the folder's drive was seen taken away while it waited for a call
    // there (State::DriveGone); none while neither. A call of the start
    // given up otherwise is a folder that gave no answer within the bound
    // (State::Unreachable). Once stopped, the start's later calls are
    // refused (StartCalls.h) and nothing more is made in the folder.
    static std::optional<State> stopped();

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
    // The text of a start whose folder gave no answer within its bound (a
    // look at it, the making of its hold or a read of another's): nothing
    // holds the folder, and the program ends.
    static std::string unreachableText(const std::filesystem::path& folder);
    // The text of a start its user gave up during a wait: nothing changed
    // in the folder, and the program ends.
    static std::string cancelledText(const std::filesystem::path& folder);
    // The text of a start that ended as the drive mounted at `drive` that
    // its folder is on was taken away.
    static std::string driveGoneText(const std::filesystem::path& folder,
                                     const std::filesystem::path& drive);
    // The text of a start whose call on the folder was given up: by its
    // user (cancelledText), as the folder's drive was taken away
    // (driveGoneText), or since the folder gave no answer within the bound
    // (unreachableText).
    static std::string givenUpText(const std::filesystem::path& folder);

    // Called at each step of a creation in place (where there are no hard
    // links): "created" (the hold's file made under its name, not yet locked
    // nor written), "created and locked"; and of a removal: "mark created"
    // (where there are no hard links, the remover's mark made under its
    // name, not yet locked nor written), "marked" (the turn taken), "locked"
    // (the old file locked and checked), "moved" (the old file under the
    // remover's own name), "removed". For tests that hold up or end a
    // program there.
    static void onStep(std::function<void(std::string_view step)> hook);

private:
    using Found = std::shared_ptr<const HoldFile>;
    enum class Removal { Removed, Changed, Locked, Busy, Unreadable, Unanswered };
    // What the first read of a look found: the file, whether another process
    // keeps it locked, and (a hold nobody locks) whether its name still names
    // it.
    struct FirstRead {
        Found found;
        bool locked = false;
        bool named = false;
    };
    // What one look at the folder came to: the hold taken or refused (Done),
    // the hold removed by this program or a watched one changed (Again),
    // changed by another (Changed), in another's hands for now (Wait:
    // `found` the file waited for, when known), or another computer's hold
    // to watch for a renewal (Watch).
    struct Look {
        enum class Next { Done, Again, Changed, Wait, Watch };
        Look(Next next, Waiting waitingFor = Waiting::ForProgram, Found found = {})
            : next(next), waitingFor(waitingFor), found(std::move(found)) {}
        Next next;
        Waiting waitingFor;
        Found found;
    };
    // Why the folder is not taken: the state, the program named, how long
    // ago its hold or mark was written on the folder's clock (where it can
    // be told), and the file asked about or locked.
    struct Verdict {
        State state = State::HeldByRunningProgram;
        HoldOwner holder;
        std::optional<std::chrono::milliseconds> age;
        Found asked;
        std::filesystem::path locked;
        std::filesystem::path drive;
    };
    // An unfinished hold file this start has seen unchanged and unlocked
    // since `since` (its own clock).
    struct Sighting {
        Found file;
        std::chrono::steady_clock::time_point since;
    };

    std::filesystem::path file() const { return root / kFileName; }
    // Tells the start's user that the folder does not answer
    // (Waiting::ForAnswer), answers slowly (ForSlowAnswer), or is waited for
    // (ForPendingAnswer).
    startCalls::Waiting forAnswer() const;
    // A look that gave no answer within the bound: the folder is out of
    // reach, or the user gave the start up.
    Look unanswered();
    // Whether the user gave the start up (a pause ends there).
    static bool cancelled();
    void take();
    void lookUntilDone();
    Look lookOnce();
    Look lockedByAnother(Found found);
    Look unfinishedHold(Found found);
    Look takeBack(Found found, const std::string& what);
    Look watchForRenewal(Found seen);
    void endWait(const Look& last);
    void endChanging();
    enum class Creation { Held, Again, Unanswered };
    Creation create();
    // None when the folder gave no answer within the bound.
    std::optional<FirstRead> readHold() const;
    Removal remove(Found found, RemovalTurn::Marks& others);
    static std::pair<Removal, RemovalTurn::Marks> removeInTurn(const std::filesystem::path& root,
                                                               const HoldFile& found);
    // Each false when the folder gave no answer within the bound.
    bool removeLeftovers();
    bool clockMeasured();
    bool setUnreadableAside();
    static void letGoUnanswered(std::shared_ptr<OwnHold> made,
                                std::shared_ptr<HoldRenewal> renewing);
    Look letGoHeld();
    bool confirmedByUser(const HoldFile& found) const;
    void heldBy(const HoldOwner& owner);
    void heldOnAnotherMachine(Found found);
    void unreadableAt(Found entry);
    std::string sinceText(bool withAge) const;

    std::filesystem::path root;
    std::chrono::milliseconds waitLimit;
    std::function<void(Waiting)> waiting;
    FolderClock clock;
    std::shared_ptr<OwnHold> own;          // the hold taken, while held
    std::unique_ptr<HoldRenewal> renewal;  // while held
    // What the user confirmed may be taken over: the texts of holds and
    // marks of other computers.
    std::vector<std::string> confirmed;
    Verdict verdict;
    Sighting sighting;
};

}  // namespace platform
