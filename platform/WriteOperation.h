#pragma once

#include <chrono>
#include <exception>
#include <filesystem>

// One piece of work that writes into held folders (HeldFolders.h) and gets
// one answer while a hold cannot be read: a save, a road's step with its
// cleanup and the saves made on the way out. The first wait of the
// operation for a hold's answer starts one bound (that holder's
// answerWait), and every later wait of the operation ends with it, until a
// wait ends with the hold confirmed (the folder answers again); a folder
// refused as out of reach (EFolderUnreachable) is refused again at once,
// without asking, until the operation ends, and a cleanup under it
// (allows) is left undone without asking. So the operation is told within
// one bound of its first wait, in all, however many writes it makes on its
// way out.
//
// Made on the thread that does the work, as a scope: scopes made on that
// thread while one is in force join it, and the last to end ends the
// operation. A call of the door outside every scope is an operation of its
// own; every save of AtomicFile.h and FileWrites.h is one. Writes of other
// threads are operations of their own.
namespace platform::heldFolders {

class WriteOperation {
public:
    WriteOperation();
    ~WriteOperation();
    WriteOperation(const WriteOperation&) = delete;
    WriteOperation& operator=(const WriteOperation&) = delete;

    // For the door, about the operation in force on the calling thread:
    // when its waits end, the first wait setting that `wait` from now (a
    // call outside every scope: `wait` from now, kept nowhere).
    static std::chrono::steady_clock::time_point waitsEnd(std::chrono::milliseconds wait);
    // A wait of the operation ended with the hold confirmed (the folder
    // answers again): the next wait starts a bound of its own, so that a
    // step that lasts minutes is not refused at once by a later silence.
    static void answered();
    // Keeps `refusal` of `folder` for the rest of the operation.
    static void keep(const std::filesystem::path& folder, std::exception_ptr refusal);
    // The refusal kept for `folder`, none when there is none.
    static std::exception_ptr refusalOf(const std::filesystem::path& folder);
};

}  // namespace platform::heldFolders
