#include "platform/ReadAhead.h"

#include <algorithm>

#include "platform/FileReads.h"

namespace platform {

// The lock is held through the read: a call of a deeper door's thread
// (HeldCalls.h) that wants these bytes meanwhile reads them itself.
void ReadAhead::readOn(int fd, const std::filesystem::path& path, long long offset,
                       std::size_t size) {
    const std::lock_guard lock(guard);
    at = -1;
    bytes.resize(size);
    bytes.resize(readAt(fd, path, offset, bytes.data(), size));
    // Cut short by the file's end: the walk ends there, and what it will
    // not read again is not kept.
    if (bytes.size() < size) bytes.shrink_to_fit();
    at = offset;
}

std::size_t ReadAhead::take(long long offset, char* out, std::size_t size) {
    const std::unique_lock lock(guard, std::try_to_lock);
    if (!lock.owns_lock() || offset != at) return 0;
    const std::size_t count = std::min(size, bytes.size());
    std::copy_n(bytes.begin(), count, out);
    at = -1;
    return count;
}

}  // namespace platform
