#pragma once

// The write calls this process made so far, as the kernel counts them
// (syscw of /proc/self/io); -1 where the kernel does not tell, or where a
// sanitizer runtime makes write calls of its own.
long long writeCalls();
