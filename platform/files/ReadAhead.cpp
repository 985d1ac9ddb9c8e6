#include "platform/files/ReadAhead.h"

#include <algorithm>
#include <utility>

namespace platform {

ReadAhead::ReadAhead(std::size_t room, std::size_t capacity) : room(room) {
    buffer.reserve(capacity);
    taken = buffer.capacity();
}

// The lock is held through the read: a call of a deeper door's thread
// (HeldCalls.h) that wants these bytes meanwhile reads them itself. What
// the buffer cannot hold is not read on (the step reads it): a read on
// asked for by a walk that began elsewhere finds the buffer of the walk
// before, and a buffer grown here would take more than its reader counted.
void ReadAhead::readOn(int fd, long long offset, std::size_t size) {
    const std::lock_guard lock(guard);
    at = -1;
    size = std::min(size, buffer.capacity() - std::min(buffer.capacity(), room));
    buffer.resize(room + size);
    const ReadGot got = readFromFile(fd, offset, buffer.data() + room, size);
    buffer.resize(room + got.bytes);
    taken = buffer.capacity();
    if (got.error == 0) at = offset;
}

std::size_t ReadAhead::take(long long offset, ReadBytes& bytes, std::size_t into,
                            std::size_t size) {
    const std::unique_lock lock(guard, std::try_to_lock);
    if (!lock.owns_lock() || offset != at) return 0;
    at = -1;
    const std::size_t count = std::min(size, buffer.size() - room);
    if (into == room && bytes.size() >= room) {
        std::copy_n(bytes.begin(), room, buffer.begin());
        std::swap(bytes, buffer);
        taken = buffer.capacity();
    } else {
        std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(room), count,
                    bytes.begin() + static_cast<std::ptrdiff_t>(into));
    }
    if (bytes.size() < into + size) bytes.resize(into + size);
    return count;
}

ReadGot ReadAhead::Step::operator()() const {
    const std::size_t first = taken > 0 ? taken : ahead->take(offset, *bytes, at, size);
    ReadGot got = readFromFile(fd, offset + static_cast<long long>(first),
                               bytes->data() + at + first, size - first);
    got.bytes += first;
    return got;
}

}  // namespace platform
