#pragma once

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>

#include "platform/door/HeldFolders.h"

// One piece of work that writes into held folders (a save, a road's step
// with its cleanup and the saves on its way out, a picture's drawing), so
// that it gets one answer within one bound when its folder stops answering:
// the silence its waits count (SlicedWait.h) adds up to the holder's
// answerWait in all, and a folder refused as out of reach
// (EFolderUnreachable) is refused again at once, and a cleanup there left
// undone (WriteChecks.h: allows), until the operation ends. The user gives
// it up with cancel (the notice's Cancelar).
//
// A scope, made on the thread that does the work: scopes made there while
// one is in force join it, and the last to end ends it, telling the watcher
// Over where it was told of a wait. A wait outside every scope is an
// operation of its own, as is every save of AtomicFile.h and FileWrites.h;
// other threads' writes are theirs. A signal that has the program save
// first (endWaits) stops every operation in force: its next write or call
// is refused as at the end of writes (EFolderNotHeld, FolderLoss::LetGo),
// and the saves the end asks for are made in one of their own
// (SeparateWriteOperation).
namespace platform::heldFolders {

class WriteOperation {
public:
    WriteOperation();
    ~WriteOperation();
    WriteOperation(const WriteOperation&) = delete;
    WriteOperation& operator=(const WriteOperation&) = delete;

    // For SlicedWait, about the operation in force on the calling thread:
    // what is left of the bound `wait` (all of it outside every scope), and
    // the silence counted against it.
    static std::chrono::steady_clock::duration waitLeft(std::chrono::milliseconds wait);
    static void waited(std::chrono::steady_clock::duration spent);
    // For SlicedWait's telling: the waits so far that were not answered at
    // once, and the pauses for a turn among them; a wait of `spent` ended;
    // the waits in all when the watcher was last told, and what it was
    // told; when it was last told of a wait silent past lateAnswer; that it
    // was told `wait` of `folder` now (an empty one, a teller's own, is
    // never told Over).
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
