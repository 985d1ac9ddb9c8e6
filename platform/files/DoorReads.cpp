#include "platform/files/DoorReads.h"

#include <algorithm>
#include <optional>

#include "platform/door/HeldCalls.h"
#include "platform/files/MemoryReads.h"
#include "platform/files/ReadAhead.h"
#include "platform/files/SystemReads.h"

namespace platform {

std::size_t readRouted(int fd, const std::filesystem::path& path, long long offset, void* out,
                       std::size_t size, bool fromMemory) {
    if (fromMemory)
        if (const std::optional<std::size_t> got = readFromMemory(fd, offset, out, size))
            return *got;
    const auto bytes = std::make_shared<ReadBytes>();
    const std::size_t done = readThroughDoor(fd, path, offset, size, bytes, 0);
    std::copy_n(bytes->begin(), done, static_cast<char*>(out));
    return done;
}

std::size_t readThroughDoor(int fd, const std::filesystem::path& path, long long offset,
                            std::size_t size, const std::shared_ptr<ReadBytes>& bytes,
                            std::size_t at, const std::shared_ptr<ReadAhead>& ahead,
                            std::size_t readOn) {
    if (bytes->size() < at + size) bytes->resize(at + size);
    if (!ahead)
        return bytesReadOrThrown(heldCalls::make(path, ReadIntoBytes{fd, offset, size, bytes, at}),
                                 path);
    // What was read on is taken here: a step given all its bytes does not
    // cross, and the next stretch is read on while the caller works (a wake
    // of the door's thread and one back cost more than the read itself).
    // The rest of one cut short by the file's end is read there; a read on
    // still in progress is taken there once it is done.
    const std::size_t taken = ahead->take(offset, *bytes, at, size);
    const ReadAhead::On next{ahead, fd, offset + static_cast<long long>(size), readOn};
    if (taken == size && size > 0) {
        if (readOn > 0) heldCalls::goOn(path, next);
        return size;
    }
    const ReadAhead::Step step{ahead, fd, offset, size, bytes, at, taken};
    if (readOn == 0) return bytesReadOrThrown(heldCalls::make(path, step), path);
    return bytesReadOrThrown(heldCalls::makeAndGoOn(path, step, next), path);
}

}  // namespace platform
