#include "tests/support/WriteCalls.h"

#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define WRITE_CALLS_FROM_A_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define WRITE_CALLS_FROM_A_SANITIZER 1
#endif
#endif

long long writeCalls() {
#ifdef WRITE_CALLS_FROM_A_SANITIZER
    // The sanitizer runtimes write to a pipe of their own to probe memory,
    // so the kernel's count is no count of ours.
    return -1;
#else
    std::ifstream io("/proc/self/io");
    std::string field;
    long long count = -1;
    while (io >> field >> count)
        if (field == "syscw:") return count;
    return -1;
#endif
}
