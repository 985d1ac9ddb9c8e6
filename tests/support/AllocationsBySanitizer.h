#pragma once

// ALLOCATIONS_BY_SANITIZER is defined where a sanitizer keeps the
// allocations itself (address, thread): the C library's counts and trim
// then see none of them.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define ALLOCATIONS_BY_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOCATIONS_BY_SANITIZER 1
#endif
