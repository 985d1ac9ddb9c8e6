#pragma once

#include <filesystem>
#include <memory>
#include <span>
#include <string_view>

#include "platform/hold/DatabaseHold.h"
#include "platform/hold/HoldTalk.h"

namespace platform {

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
