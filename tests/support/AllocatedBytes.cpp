#include "tests/support/AllocatedBytes.h"

#include <malloc.h>

#include "tests/support/AllocationsBySanitizer.h"

// A sanitizer that keeps the allocations itself counts them.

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
