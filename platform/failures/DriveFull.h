#pragma once

#include <exception>
#include <filesystem>
#include <string>

// A write that the drive of the study database refused because it is full
// (ENOSPC) or the user's quota there is used up (EDQUOT), told to the user
// as such wherever a road writes.
namespace platform {

bool isDriveFull(int error);
// Whether `error` is an ESystemCallError of such a write.
bool isDriveFull(const std::exception& error);
// Whether the drive holding `path` has no file entry (inode) left for this
// user: a new file or folder is then refused however many blocks are freed.
// False where the file system keeps no such count (FAT, btrfs) or cannot
// tell.
bool outOfFileEntries(const std::filesystem::path& path);

// The user's text, translated: which file or folder could not be written
// (the error's path, else its own text), that the drive holding the study
// database is full, `kept` (what the road kept, already translated; none
// when empty) and the advice to free space there.
std::string driveFullText(const std::exception& error, const std::string& kept);

}  // namespace platform
