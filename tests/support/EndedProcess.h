#pragma once

#include <sys/types.h>

// A pid that names no process: that of a child that has ended and been
// reaped (until the system hands the number out again).
pid_t endedProcessId();
