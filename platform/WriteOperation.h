#pragma once

#include <chrono>
#include <exception>
#include <filesystem>

// One piece of work that writes into held folders (HeldFolders.h) and gets
// one answer while a hold cannot be read or a call there does not return: a
// save, a road's step with its cleanup and the saves made on the way out.
// The time its folder was seen not answering (each wait for a hold's
// answer, or for a call made elsewhere, HeldCalls.h, past its first slice
// of a tenth of a second) adds up to one bound in all, that holder's
// answerWait: each wait ends once the bound is used, so that a folder that
// answers now and then does not stretch it; a wait still gets its slice,
// so that a step whose waits are short (a folder that answers at once, a
// study read over a slow network) goes on for as long as it runs. A folder
// refused as out of reach (EFolderUnreachable) is refused again at once,
// without asking, until the operation ends, and a cleanup under it (allows)
// is left undone without asking. So the operation is told within one bound
// of its first wait, in all, however many writes it makes on its way out.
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
    // how much of the bound `wait` its waits have left (all of it outside
    // every scope), and time its folder was seen not answering, counted
    // against its bound.
    static std::chrono::steady_clock::duration waitLeft(std::chrono::milliseconds wait);
    static void waited(std::chrono::steady_clock::duration spent);
    // Keeps `refusal` of `folder` for the rest of the operation.
    static void keep(const std::filesystem::path& folder, std::exception_ptr refusal);
    // The refusal kept for `folder`, none when there is none.
    static std::exception_ptr refusalOf(const std::filesystem::path& folder);
};

}  // namespace platform::heldFolders
