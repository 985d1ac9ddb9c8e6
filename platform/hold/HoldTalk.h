#pragma once

#include <functional>
#include <string>

namespace platform {

// How a program talks with its user about the hold of its database folder.
struct HoldTalk {
    // Asks a question whose Yes may lose studies: its default answer is No.
    std::function<bool(const std::string& question)> confirm;
    // Tells why this program may not use the folder.
    std::function<void(const std::string& refusal)> tell;
    // Called again and again while the program waits for another that is
    // at work on the folder's hold, taking it back or writing it, or for a
    // process that keeps the hold file locked (`notice` says which,
    // translated), or for the folder's answer to a call made there; may be
    // empty. The start is an operation of the calling thread
    // (heldFolders::WriteOperation): a notice that offers Cancelar gives it
    // up with WriteOperation::cancel, and the start ends within a slice,
    // told through `tell`.
    std::function<void(const std::string& notice)> waiting;

    // For the tools: every question, the refusal and the wait written to the
    // standard error, in the user's language; every question answered No,
    // with a word that the program asks it when started.
    static HoldTalk onStandardError();
};

}  // namespace platform
