#include "tests/support/AllocatedBytes.h"

#include <malloc.h>

// A sanitizer that keeps the allocations itself (address, thread) counts them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ALLOCATIONS_BY_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOCATIONS_BY_SANITIZER 1
#endif

#ifdef ALLOCATIONS_BY_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

long long allocatedBytes() {
#ifdef ALLOCATIONS_BY_SANITIZER
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    // Chunks in use in the arenas, and those mapped one by one (the big ones).
    const struct mallinfo2 counts = mallinfo2();
    return static_cast<long long>(counts.uordblks + counts.hblkhd);
#endif
}
