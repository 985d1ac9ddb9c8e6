#pragma once

// Makes every flock() of the calling process, and of every program it
// starts afterwards, fail with `error` (ENOLCK by default, as on a mount
// without lock support), through a seccomp filter: the kernel refuses the
// call whatever library makes it. For a forked child only; it cannot be
// undone. False when the filter could not be installed.
bool refuseFlock(int error);
