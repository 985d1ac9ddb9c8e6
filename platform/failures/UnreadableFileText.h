#pragma once

#include <filesystem>
#include <string>

// The user's texts, translated, about a file that is there and cannot be
// read right now (EFileUnreadable: a drive or a share that fails its reads,
// a file this user may not read). The file is named by its path inside the
// study database folder when it lies there, else by its name: no more of
// the machine's paths. Nothing was changed in it, and the reader that
// failed writes nothing over it.
namespace platform::unreadableFileText {

// Told when a load failed: the file cannot be read now, nothing in it was
// changed, and to check that its drive or network folder is connected and
// try again.
std::string whileWorking(const std::filesystem::path& file);

// Told when the start ended for it: the program cannot start, nothing was
// changed, and to check the study database's drive or network folder and
// the file, then open the program again.
std::string atStart(const std::filesystem::path& file);

// The file's name as these texts give it.
std::string shownName(const std::filesystem::path& file);

}  // namespace platform::unreadableFileText
