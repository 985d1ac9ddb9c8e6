#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

// A file open as a descriptor to read: its open and the look at it, each
// crossing the door under a held folder (HeldCalls.h). Readers above the
// platform have them through FileReads.h; the reads in pieces below it use
// them too.
namespace platform {

// A descriptor open to read `path` only (close-on-exec), owned by the caller;
// -1 with errno set when it cannot be opened.
int openForReading(const std::filesystem::path& path);

// What a look at the file open as `fd` under `path` tells (fstat); none,
// with errno set, when it cannot be asked.
struct OpenFileLook {
    long long size = 0;        // bytes
    unsigned mode = 0;         // its type and permission bits, as st_mode
    std::time_t modified = 0;  // its last change, in seconds since 1970 UTC
};
std::optional<OpenFileLook> lookAtOpenFile(int fd, const std::filesystem::path& path);

}  // namespace platform
