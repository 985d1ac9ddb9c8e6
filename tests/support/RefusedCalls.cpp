#include "tests/support/RefusedCalls.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <initializer_list>

namespace {

// Each of `calls` fails with `error`; every other call goes through. Runs in
// a child between vfork and exec, so it builds the filter on the stack: an
// allocation there would change the parent's heap.
bool refuse(std::initializer_list<long> calls, int error) {
#if defined(__x86_64__)
    constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
    constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#endif
    constexpr std::size_t kMostCalls = 4;
    if (calls.size() > kMostCalls) return false;
    sock_filter program[5 + 2 * kMostCalls] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    std::size_t size = 4;
    for (const long call : calls) {
        program[size++] = BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1);
        program[size++] =
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(error) & 0xffff));
    }
    program[size++] = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    sock_fprog filter{static_cast<unsigned short>(size), program};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

}  // namespace

bool refuseFlock(int error) { return refuse({SYS_flock}, error); }

bool refusePositionedWrites(int error) {
    return refuse({SYS_pwrite64, SYS_pwritev, SYS_pwritev2}, error);
}

bool refuseHardLinks() {
#if defined(SYS_link)
    return refuse({SYS_link, SYS_linkat}, EPERM);
#else
    return refuse({SYS_linkat}, EPERM);
#endif
}
