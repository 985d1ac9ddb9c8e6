#pragma once

#include <filesystem>

// Files that cannot be read as what they should be are never deleted nor
// left to be overwritten: they are kept beside their name under a dated one,
// for the user or support to look at.
namespace platform {

// "<path>.damaged-yyyymmddhhnnss" (local time; "-2", "-3" ... appended when
// that name is taken): a name beside `path` that nothing holds yet.
std::filesystem::path freeDamagedName(const std::filesystem::path& path);

// Renames `path` (a file of any kind) to freeDamagedName(path) and returns
// the new path. Never replaces an existing file. Throws
// EHolterError("error renaming file: <path>") when the rename fails.
std::filesystem::path moveDamagedFileAside(const std::filesystem::path& path);

}  // namespace platform
