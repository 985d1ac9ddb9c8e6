#pragma once

// Makes calls of the calling process, and of every program it starts
// afterwards, fail as some disks make them fail, through a seccomp filter:
// the kernel refuses the call whatever library makes it. For a forked child
// (or a program about to start) only; it cannot be undone. False when the
// filter could not be installed. Code under test in the test program itself
// is made to see such disks by tests/support/FileSystemRules.h, which can
// also be undone.

// Every flock() fails with `error` (ENOLCK, as on a mount without lock
// support).
bool refuseFlock(int error);
// Every link() and linkat() fails with EPERM, as on FAT and exFAT.
bool refuseHardLinks();
// Every positioned write (pwrite, pwritev: the files written in place, as
// recordings are) fails with `error` (ENOSPC, as on a full drive), while
// other writes (stdio's, the standard error's) go through.
bool refusePositionedWrites(int error);
