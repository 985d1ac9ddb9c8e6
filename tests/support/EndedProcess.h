#pragma once

#include <sys/types.h>

#include <filesystem>

// A pid that names no process: that of a child that has ended and been
// reaped (until the system hands the number out again).
pid_t endedProcessId();

// The pending-change marks this process left in a database's staging folder
// (storage/TPendingStudies) made to read as those of a process that ended
// (the start time of their stamps changed, the rest kept): the next open of the database finds them
// as the program's next start would.
void endThisProcessesMarks(const std::filesystem::path& staging);
