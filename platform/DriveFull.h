#pragma once

#include <exception>
#include <string>

// A write that the drive of the study database refused because it is full
// (ENOSPC) or the user's quota there is used up (EDQUOT), told to the user
// as such wherever a road writes.
namespace platform {

bool isDriveFull(int error);
// Whether `error` is an ESystemCallError of such a write.
bool isDriveFull(const std::exception& error);

// The user's text, translated: which file or folder could not be written
// (the error's path, else its own text), that the drive holding the study
// database is full, `kept` (what the road kept, already translated; none
// when empty) and the advice to free space there.
std::string driveFullText(const std::exception& error, const std::string& kept);

}  // namespace platform
