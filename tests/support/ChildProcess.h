#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>

// Waits on forked children within a bound: a child that hangs fails its
// test instead of hanging the suite.
constexpr std::chrono::seconds kChildLimit{60};

// waitpid(child, &status, flags) until it reports, at most `limit`. A child
// that has not reported by then is killed and reaped, and false is returned.
bool waitForChild(pid_t child, int& status, int flags = 0,
                  std::chrono::milliseconds limit = kChildLimit);

// One read(2) from a pipe once it has data or has ended, at most `limit`
// later: what read returned, or -1 when nothing came within the limit.
ssize_t readFromChild(int fd, void* buffer, std::size_t size,
                      std::chrono::milliseconds limit = kChildLimit);
