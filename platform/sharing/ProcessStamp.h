#pragma once

#include <string>
#include <string_view>

// What tells a running process apart from every other process that had, or
// will have, the same pid: "<pid> <start time> <boot id>", the start time in
// clock ticks after boot (/proc/<pid>/stat) and the boot's random id. A pid
// is handed out again after the process ends and after every boot; the
// stamp of a process never is, but only on its own computer can it be told
// whether that process runs (thisComputer). Linux only.
namespace platform {

// The stamp of the calling process.
std::string currentProcessStamp();

// Whether `stamp` is that of a process running now. A bare pid, an empty or
// malformed text and the stamp of a process that has ended (whatever process
// holds its pid now, this one included; one killed whose parent has not yet
// collected its exit status too) are not.
bool isRunningProcessStamp(std::string_view stamp);

// A computer as the files its programs write name it: its host name and
// machine id (/etc/machine-id, empty when unknown).
struct Computer {
    std::string host;
    std::string machine;
};

// This computer, read once: neither changes while the program runs.
const Computer& thisComputer();
// Whether `computer` is this one: the host names agree, and so do the
// machine ids where both are known. Computers cloned from one image share
// the machine id, not the name.
bool isThisComputer(const Computer& computer);
}  // namespace platform
