#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/refusals/FolderRefusals.h"

// The study database folders this process holds (platform/hold/DatabaseHold),
// each with its holder, which says whether the hold is still this
// process's. A folder held no more (its drive pulled out, the folder removed
// or replaced, another program took it over) is written no more: the check
// before every write is WriteChecks.h, the waits for a folder's answer
// FolderWaits.h. Here too is what every wait and write asks of the process:
// whom a wait is told to, and whether writes have ended. Paths are compared
// as written, made absolute and normal.
// Thread-safe; the registry's lock guards names only, never a call to the
// file system, so a write outside every held folder costs a comparison of
// names and a hung mount holds up only the writes to it.
namespace platform {

// What a held folder answers, kept by the hold. Called from any thread.
class FolderHolder {
public:
    virtual ~FolderHolder() = default;
    // What a question about the hold found: the hold confirmed, found lost
    // (for good), a look made since the question that could not read the
    // hold, or nothing yet.
    enum class Answer { Held, Lost, Unclear, Waiting };
    // Held at once when the hold was confirmed within the renewal period,
    // Lost once found lost; otherwise a look at the hold now is wanted (made
    // on a thread of the holder's own, never the caller's) and waited for
    // until it tells or `until` has come, whichever is first. Never waits
    // beyond `until`, even when the look hangs on the disk.
    virtual Answer answer(std::chrono::steady_clock::time_point until) = 0;
    // How long a write waits for an answer before it is refused as a folder
    // that cannot be reached right now.
    virtual std::chrono::milliseconds answerWait() const = 0;
    // The id (gettid) of the thread making the look or renewal an answer
    // waits for, 0 while none does, so that a wait sees whether the folder
    // answers its requests (ThreadAnswers.h); none for a holder that cannot
    // say, whose look counts as unanswered for as long as it is waited for.
    virtual const std::atomic<pid_t>* lookingThread() const { return nullptr; }
    // What the hold's own looks found so far; empty while held. Makes no
    // call to the file system.
    virtual std::optional<FolderLoss> loss() const = 0;
    // The process ends: nothing more is confirmed, and the hold file is
    // removed while it is still this process's own.
    virtual void letGo() = 0;
    // A loss a write found (the folder's name leading to nothing or to
    // another file system): held no more from now on, as if a look had found
    // it; an earlier loss stays as it was.
    virtual void lose(FolderLoss why) = 0;
};

namespace heldFolders {

// The file system a folder is on, as it is held.
struct FolderDisk {
    dev_t device = 0;
    // One of a disk of this computer (ext2/3/4, XFS, Btrfs, F2FS), whose
    // reads of bytes the system holds in memory ask no server and wait for
    // no disk (readFromMemory, MemoryReads.h), where a network file system's
    // reads may ask its server however much it holds in memory.
    bool local = false;
};
// From now on, writes under `folder` first ask `holder` to confirm.
// `disk` is the file system the folder is on as it is held (diskOf), which
// a start looks at where a folder that does not answer cannot hold the
// start (platform/hold/StartCalls.h); none when the folder is not there.
void add(const std::filesystem::path& folder, std::shared_ptr<FolderHolder> holder,
         std::optional<FolderDisk> disk);
// The file system `folder` is on now (a stat and a statfs); none when it is
// not there. Owns nothing: may be called on any thread.
std::optional<FolderDisk> diskOf(const std::filesystem::path& folder);
// Whether `target` lies in held folders only, each on a local disk's file
// system (FolderDisk::local): its bytes that the system holds in memory may
// be read on the routed thread itself, since such a read waits for nothing
// (HeldCalls.h). False outside held folders. Compares names only.
bool readsFromMemory(const std::filesystem::path& target);
void remove(const std::filesystem::path& folder);

// Whether every held folder `target` lies in answers now: its holder
// confirmed the hold within its renewal period. Asks the holder without
// waiting (at most a look is wanted on the holder's own thread), so that
// work that may wait for the folder's answer is begun only once it answers
// again; false once writes have ended. True outside held folders.
bool answersNow(const std::filesystem::path& target);

// Whether `target` lies in a folder this process holds (or held and holds
// no more). A comparison of names.
bool holds(const std::filesystem::path& target);
// How many times the folders held changed (one added or removed): every
// name's `holds` stays as it is while this does.
unsigned long long heldChanges();
// A held folder as the registry keeps it.
struct HeldFolder {
    std::filesystem::path folder;
    std::shared_ptr<FolderHolder> holder;
    // The file system the folder was on when it was held; none when it was
    // not there then.
    std::optional<FolderDisk> disk;
};
// The held folders `target` lies in (nested folders each), none outside
// them; a comparison of names.
std::vector<HeldFolder> holding(const std::filesystem::path& target);

// What a wait on a folder is told as; SlicedWait.h says when. Over is
// false and the others true, so that a watcher that only asks whether a
// wait is on may take a bool.
enum FolderWait {
    // The waits told before are over: their operation ended (WriteOperation.h).
    Over = 0,
    // A request went unanswered for longer than a folder that answers takes.
    Unanswered,
    // The folder answers, slowly; the work goes on.
    Slow,
    // Another program keeps the folder locked (FolderLock.h): the work waits
    // for its turn.
    InUse,
    // A request has gone unanswered for a while, not yet that long: whether
    // the folder answers slowly or not at all is not known yet.
    Pending
};

// Told on the thread that waits, never from inside a system call.
using WaitWatcher = std::function<void(const std::filesystem::path& folder, FolderWait wait)>;
void setWaitWatcher(WaitWatcher watcher);
void tellWatcher(const std::filesystem::path& folder, FolderWait wait);

// Told on the thread that waits at every slice of a wait that passed
// unanswered, from the first, with `over` false, and once at its end with
// `over` true, whether the watcher was told of it or not: the window's
// thread serves the window system there (app/shell/THoldAnswerWait).
using SliceWatcher = std::function<void(bool over)>;
void setSliceWatcher(SliceWatcher watcher);
void tellSlice(bool over);

// The process is ending (a signal): from now on every write into a held
// folder is refused, and a start in progress takes no folder; every wait
// on a folder ends within a slice, refused as one left unanswered
// (EFolderUnreachable: nothing was written), never told as a loss.
// Async-signal-safe: a handler calls it. It cannot be undone.
void endWrites() noexcept;
bool writesEnded() noexcept;
// A signal came to a program that saves before writes end (EndSignals.h):
// the waits in progress end as at endWrites, and so does every operation
// in force (WriteOperation.h), so that the window's thread is free to make
// those saves; a wait begun afterwards goes on. Async-signal-safe.
void endWaits() noexcept;
// How many times the waits in progress were ended so far. Async-signal-safe.
unsigned waitsEndedSoFar() noexcept;
// For work that spans many writes (a road through several dialogs): throws
// EFolderNotHeld when the hold of any folder this process took has been
// found lost, so that the work stops and tells why instead of going on as if
// it held. Asks what the holds' own looks found: no call to the file system,
// so the user-interface thread may ask it.
void checkAllHeld();
// The same as a question: the first folder found lost and why, if any.
struct Lost {
    std::filesystem::path folder;
    FolderLoss loss;
};
std::optional<Lost> firstLost();
bool allHeld();

// The process ends (a signal): every hold is let go, so that nothing more
// is written and another program may take the folders at once.
void letGoAll();

}  // namespace heldFolders
}  // namespace platform
