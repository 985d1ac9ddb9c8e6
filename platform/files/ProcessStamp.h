#pragma once

#include <string>
#include <string_view>

// What tells a running process apart from every other process that had, or
// will have, the same pid: "<pid> <start time> <boot id>", the start time in
// clock ticks after boot (/proc/<pid>/stat) and the boot's random id. A pid
// is handed out again after the process ends and after every boot; the
// stamp of a process never is. Linux only.
namespace platform {

// The stamp of the calling process.
std::string currentProcessStamp();

// Whether `stamp` is that of a process running now. A bare pid, an empty or
// malformed text and the stamp of a process that has ended (whatever process
// holds its pid now, this one included; one killed whose parent has not yet
// collected its exit status too) are not.
bool isRunningProcessStamp(std::string_view stamp);

}  // namespace platform
