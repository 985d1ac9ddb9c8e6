#pragma once

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>

#include "platform/door/HeldFolders.h"

// One piece of work that writes into held folders (HeldFolders.h) and gets
// one answer while a hold cannot be read or a call there does not return: a
// save, a road's step with its cleanup and the saves made on the way out, a
// picture's drawing. The time its folder was seen not answering (the part
// of each wait's silence past lateAnswer, about a second: a hold's answer,
// or a call made elsewhere, HeldCalls.h, whose requests went unanswered)
// adds up to one bound in all, that holder's answerWait: each wait ends
// once its folder has been silent for lateAnswer and what is left of the
// bound, so that a folder that answers now and then does not stretch it,
// while a folder that answers every request, however slowly, lets a step
// of many calls (a study read or an archive saved over a slow network) go
// on to its end: no limit counts the time its answers take, and the user
// leaves such work with cancel (the notice's Cancelar). Its waits in all
// are what the watcher is told by (SlicedWait.h): once they add up past
// lateAnswer, a wait answered at once (its call done there within a
// hundredth of lateAnswer: a local disk) left out of them; once a request
// went unanswered past lateAnswer the watcher is told so until the folder
// has answered again for a while (SlicedWait.h), so that the notice does not
// change its words at every call of a folder whose calls straddle a second,
// nor says that a folder does not answer for the rest of a long operation
// that one request held up for a moment. A folder refused as out of reach (EFolderUnreachable)
// is refused again at once, without asking, until the operation ends, and
// a cleanup under it (allows) is left undone without asking. So the
// operation is told within one bound of its folder's silence, in all,
// however many writes it makes on its way out.
//
// Made on the thread that does the work, as a scope: scopes made on that
// thread while one is in force join it, and the last to end ends the
// operation (telling the watcher that a wait told of is over). A wait
// of the door outside every scope is an operation of its own; every save
// of AtomicFile.h and FileWrites.h is one. Writes of other threads are
// operations of their own.
//
// A signal that has the program save first (EndSignals.h, endWaits) stops
// every operation in force when it comes (a restore, an import, an
// archive's save): its next write or call there is refused as at the end
// of writes (EFolderNotHeld, FolderLoss::LetGo), so that the thread it
// holds is soon free to make the saves the end asks for, in an operation
// begun after the signal (SeparateWriteOperation where one is in force).
namespace platform::heldFolders {

class WriteOperation {
public:
    WriteOperation();
    ~WriteOperation();
    WriteOperation(const WriteOperation&) = delete;
    WriteOperation& operator=(const WriteOperation&) = delete;

    // For the door, about the operation in force on the calling thread:
    // how much of the bound `wait` its waits have left (all of it outside
    // every scope), and time its folder was seen not answering, counted
    // against its bound.
    static std::chrono::steady_clock::duration waitLeft(std::chrono::milliseconds wait);
    static void waited(std::chrono::steady_clock::duration spent);
    // For the door's watcher: every wait of the operation so far not
    // answered at once, and those of them that were pauses for the folder's
    // turn (pauseBeforeTrying); a wait of `spent` that ended, `turn` when
    // such a pause; the operation's waits in all when the watcher was last
    // told, none before it was, and what it was told then; and when it was
    // last told of a wait silent past lateAnswer, none before it was; that
    // it was told `wait` of a wait of `folder` now, `silent` for such a
    // wait: `folder` is told Over once the operation ends (an empty one, a
    // wait told to a teller of its own, never).
    static std::chrono::steady_clock::duration waitedInAll();
    static std::chrono::steady_clock::duration turnsInAll();
    static void waitEnded(std::chrono::steady_clock::duration spent, bool turn);
    static std::optional<std::chrono::steady_clock::duration> lastTold();
    static std::optional<FolderWait> lastToldWait();
    static std::optional<std::chrono::steady_clock::duration> toldUnansweredAt();
    static void told(const std::filesystem::path& folder, std::chrono::steady_clock::duration inAll,
                     FolderWait wait, bool silent);
    // For the watcher: the user gave the operation in force up (the
    // notice's Cancelar). Its wait in progress ends within a slice, and
    // every later one at once, refused as a wait left unanswered
    // (EFolderUnreachable, cancelled, kept: nothing more is written in it);
    // nothing outside every scope.
    static void cancel();
    static bool cancelled();
    // Keeps `refusal` of `folder` for the rest of the operation.
    static void keep(const std::filesystem::path& folder, std::exception_ptr refusal);
    // The refusal kept for `folder`, none when there is none; the end's,
    // once a signal stopped the operation.
    static std::exception_ptr refusalOf(const std::filesystem::path& folder);
    // A write into `folder` passed its check; whether one did so far in
    // the operation (outside every scope: never).
    static void writing(const std::filesystem::path& folder);
    static bool wroteIn(const std::filesystem::path& folder);
};

// An operation of its own on a thread where one may be in force: the
// saves a signal's end asks for, made wherever the window's thread was when
// it came (inside a road's operation, whose waits, refusals and stop are
// not theirs). The operation in force is set aside for its life and goes on
// after it.
class SeparateWriteOperation {
public:
    SeparateWriteOperation();
    ~SeparateWriteOperation();
    SeparateWriteOperation(const SeparateWriteOperation&) = delete;
    SeparateWriteOperation& operator=(const SeparateWriteOperation&) = delete;

private:
    std::optional<WriteOperation> own;
};

}  // namespace platform::heldFolders
