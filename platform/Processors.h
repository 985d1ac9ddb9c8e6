#pragma once

namespace platform {

// How many processors this process may run on: those of its affinity mask
// (a program started under taskset or in a container limited to some cores
// gets only those), else what the machine reports; at least 1.
int usableProcessors();

}  // namespace platform
