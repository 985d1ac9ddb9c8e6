#pragma once

#include <sys/resource.h>

#include <csignal>

// A full disk for one scope: no write of this process may make a regular file
// longer than `bytes` (RLIMIT_FSIZE); such a write fails with EFBIG instead of
// raising SIGXFSZ, which is ignored meanwhile. Both are put back at the end.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t bytes);
    ~ScopedFileSizeLimit();
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;

private:
    rlimit previousLimit{};
    struct sigaction previousAction {};
};
