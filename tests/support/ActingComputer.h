#pragma once

#include <string>

// Makes the calling process count as the computer named from now on, for the
// files it writes and those it judges (platform::thisComputer, read once by
// the program): tests run programs of several computers on one folder with
// it, each a child process that calls it first, or one process in turns.
// Not thread-safe.
void actAsComputer(std::string host, std::string machine);
