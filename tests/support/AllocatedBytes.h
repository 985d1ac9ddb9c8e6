#pragma once

// The bytes this process has allocated and not freed (malloc, new), on
// every thread: as a sanitizer's allocator counts them in a build
// under it, as the C library's (mallinfo2) elsewhere. What a test measures
// is the difference between two of them.
long long allocatedBytes();
