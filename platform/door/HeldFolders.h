#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/refusals/FolderRefusals.h"

// The study database folders this process holds (platform/hold/DatabaseHold),
// and the check every writer of a database makes before it writes there. A
// folder the process held and holds no more (its drive pulled out, the
// folder removed or replaced, another program took it over) is written no
// more: nothing may land on the disk under an empty mount point, nor beside
// another program's work. Paths are compared as written, made absolute and
// normal. Thread-safe; the registry's lock guards names only, never a call
// to the file system, so a write outside every held folder costs a
// comparison of names and a hung mount holds up only the writes to it.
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

// Throws EFolderNotHeld when `target` lies in a folder this process holds no
// more or once writes have ended (endWrites), EFolderUnreachable when its
// hold cannot be confirmed within the holder's wait (awaitAnswer; within a
// write operation, WriteOperation.h, one bound in all, and a folder refused
// so is refused again at once); anything outside such folders passes.
// While the hold cannot be read, each slice of the wait also looks where
// the folder's name leads (as checkBeforeCreating does): a drive pulled out
// is told as lost (FolderLoss::Gone) once its folder is taken down.
// The one call every write into a database folder makes right before it: a
// rename or link that puts a file in place, each chunk of a file, a folder
// made or removed.
void checkBeforeWriting(const std::filesystem::path& target);
// The same, for a call that makes a name under a held folder (a file or
// folder created, a rename or link that puts a file in place): it also
// throws EFolderNotHeld (FolderLoss::Gone) when the folder's name now leads
// to nothing, or to another file system than the one held (a drive pulled
// out since the last confirmation leaving its empty mount point), so that
// nothing is made there in the moments before a look finds the loss; the
// loss is recorded at once, for firstLost and every road. One stat of the
// folder.
void checkBeforeCreating(const std::filesystem::path& target);
// For a call under a held folder that failed: the folder judged by a look
// at the disk now (the stat of checkBeforeCreating), not by a recent
// confirmation, so that a write that failed because its folder vanished is
// told as the loss; then as checkBeforeWriting.
void checkAfterFailure(const std::filesystem::path& target);
// For a read under a held folder that failed: the folder judged by the same
// look at the disk now, so that a read that failed because its drive was
// pulled out is told as the loss (EFolderNotHeld, FolderLoss::Gone, recorded
// at once), not as the read's error; nothing is thrown while the folder is
// still there, and nothing waits for the hold.
void checkAfterReadFailure(const std::filesystem::path& target);
// The same as a question, for a cleanup that is left undone under a folder
// held no more, or refused as out of reach in this operation (answered at
// once, without a question).
bool allows(const std::filesystem::path& target);

// The holder's answer about `folder`, waited for as every write waits for
// it (SlicedWait.h): lateAnswer and what the operation's waits have left of
// the holder's answerWait (WriteOperation.h; at least one look, unless the
// look hangs for longer than a slice), no longer once writes have ended,
// telling the watcher meanwhile (WaitWatcher). True when the hold is
// confirmed.
bool awaitAnswer(const std::filesystem::path& folder, FolderHolder& holder);

// How long a folder may leave a request of the door unanswered and still
// count as a folder that answers: about a second, or a fifteenth of a
// holder's shorter `answerWait`. Only the part of a wait's silence past it
// counts against the operation's bound (WriteOperation.h); an operation
// whose waits add up past it tells the watcher, Pending once a request has
// gone unanswered past it, Unanswered once past kLateAnswersInACall of them
// (ThreadAnswers.h: 3 s), or past it in a wait that ends unanswered
// (SlicedWait.h).
std::chrono::steady_clock::duration lateAnswer(std::chrono::milliseconds answerWait);

// A pause of `pause` before `target`'s folder is tried again, while it
// refuses for now what it is asked (a lock another program keeps,
// FolderLock.h): under a held folder, a wait like any other of the
// operation (WriteOperation.h), told to the watcher as InUse once its waits
// add up past lateAnswer, its whole time counted against the bound. False,
// with no more to try, once the bound is used up, or the waits were ended
// (endWrites, endWaits); outside held folders a plain pause, always true.
bool pauseBeforeTrying(const std::filesystem::path& target,
                       std::chrono::steady_clock::duration pause);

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
// Throws the refusal the operation in force keeps for the held folder
// `target` lies in (WriteOperation.h), if any.
void refuseIfRefused(const std::filesystem::path& target);
// Throws as awaitCall throws for a call that did not finish within the
// bound, at once (a call there is held in the kernel already); nothing
// outside held folders.
void refuseUnanswered(const std::filesystem::path& target);
// Throws, for a call that may not wait (one asked while a paint is under
// way, PaintUnderWay.h), EFolderUnreachable for the held folder `target`
// lies in, kept for no operation; nothing outside held folders.
void refuseUnwaited(const std::filesystem::path& target);
// For a call under a held folder made on another thread for this one
// (HeldCalls.h): waits, as awaitAnswer waits, until `finishedBy(until)`
// says it finished (it waits up to `until` itself); when it does not within
// the bound, throws as a write refused there (EFolderNotHeld once the hold
// found the folder lost, else EFolderUnreachable, kept for the operation,
// naming `inFlight`, the name the call changes, if any). `answeredIn`, asked
// once the call finished, says how long the call itself took there: a call
// the folder answered at once is no wait the watcher is told by, however
// long a loaded machine took to hand it over and back (WriteOperation.h).
// `unansweredFor`, asked at each slice with the folder's lateAnswer, says
// how long the call has gone without any answer of the folder
// (ThreadAnswers.h): a call of many requests, each answered however slowly,
// is waited for as long as they are answered and told as a folder that
// answers slowly, never as one that does not answer; one whose thread only
// wakes now and then unanswered is refused within the bound.
void awaitCall(const std::filesystem::path& target,
               const std::function<bool(std::chrono::steady_clock::time_point until)>& finishedBy,
               const std::filesystem::path& inFlight = {},
               const std::function<std::chrono::steady_clock::duration()>& answeredIn = {},
               const std::function<std::chrono::steady_clock::duration(
                   std::chrono::steady_clock::duration lateAnswer)>& unansweredFor = {});

// What the watcher is told of the waits for `folder`. Over is false and
// the others true, so that a watcher that only asks whether a wait is on
// may take a bool.
enum FolderWait {
    // The waits told before are over: told once the operation told of them
    // ends (WriteOperation.h).
    Over = 0,
    // A call or look has gone unanswered past the time a folder that
    // answers may take (lateAnswer); told so, from then on, for every wait
    // of the operation until the folder has answered again for a while
    // (SlicedWait.h).
    Unanswered,
    // The operation's waits add up past that time, each answered within
    // it: the folder answers, slowly, and the work goes on.
    Slow,
    // Another program keeps the folder locked (FolderLock.h): the folder
    // answers, and the work waits for its turn (pauseBeforeTrying).
    InUse,
    // A first request has gone unanswered past lateAnswer, not yet past a
    // call's few answers in a row (kLateAnswersInACall): whether the folder
    // answers slowly or does not answer is not known yet, only that it is
    // waited for. Told until it is known (SlicedWait.h).
    Pending
};

// Called on the thread that waits (never from inside a system call) once
// the operation's waits (WriteOperation.h) add up past lateAnswer, then
// about once in every 100 ms of waiting more: while a call or look waits
// (a slice at a time) and at the end of each wait. Over comes once, when
// the operation ends.
using WaitWatcher = std::function<void(const std::filesystem::path& folder, FolderWait wait)>;
void setWaitWatcher(WaitWatcher watcher);
// Tells the watcher, if any, about `folder` (WriteOperation.h: the end of
// an operation told of a wait).
void tellWatcher(const std::filesystem::path& folder, FolderWait wait);

// Called on the thread that waits (never from inside a system call) at
// every slice of a wait that passed unanswered, from the first, before the
// watcher is told, with `over` false; and once the wait ends, with `over`
// true, answered or not: the program serves its window system there
// through every wait, told or not yet (app/shell/THoldAnswerWait).
using SliceWatcher = std::function<void(bool over)>;
void setSliceWatcher(SliceWatcher watcher);
void tellSlice(bool over);

// The process is ending (a signal): from now on every write into a held
// folder is refused, and a start in progress takes no folder; every wait
// for a held folder's answer or call ends within a slice (about 100 ms),
// refused as any wait left unanswered (EFolderUnreachable: the folder did
// not answer before the end, nothing was written), never told as a loss.
// Async-signal-safe: a handler calls it. It cannot be undone.
void endWrites() noexcept;
bool writesEnded() noexcept;
// A signal came to a program that saves before writes end (EndSignals.h):
// the waits in progress end as at endWrites, so that the thread they hold
// up (the window's, which makes those saves) is free to make them; a wait
// begun afterwards, a save's, goes on until its bound or the end of
// writes. Async-signal-safe.
void endWaits() noexcept;
// How many times the waits in progress were ended so far (WriteOperation.h:
// an operation begun before the last time is stopped). Async-signal-safe.
unsigned waitsEndedSoFar() noexcept;
// The check of the hold's own writes, made before the folder is held: throws
// EFolderNotHeld(folder, FolderLoss::LetGo) once writes have ended (saying
// that what was being saved may be unfinished only where the operation in
// force wrote there).
void refuseOnceEnded(const std::filesystem::path& folder);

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
