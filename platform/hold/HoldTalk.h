#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/hold/DatabaseHold.h"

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

// The hold of `folder` for this program, taken as every program and tool
// that writes a study database takes it; null when another program holds it
// (told through `talk`, nothing in the folder changed), when the folder,
// used before, is missing or holds none of the database's `files` (names or
// masks) and `talk` does not confirm starting anew, or when a folder never
// used lies where its drive is absent (DatabaseFolder: nothing made), or when
// the user gave the start up during one of its waits (told, nothing in the
// folder changed, a hold just made let go of), or when the folder's drive
// was taken away while the start waited for a call there (told at once:
// StartDriveWatch). Another computer's
// hold or an unreadable hold file is taken over only when `talk` confirms.
// Throws EHolterError(DatabaseHold::failureText(reason, errno)) when the folder
// cannot be held.
std::unique_ptr<DatabaseHold> takeDatabaseHold(const std::filesystem::path& folder,
                                               std::span<const std::string_view> files,
                                               const HoldTalk& talk);

}  // namespace platform
