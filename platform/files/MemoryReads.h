#pragma once

#include <cstddef>
#include <optional>

// The reads of a file that never wait for a disk, made on the thread that
// calls them: the window's thread reads so under a held folder on a local
// disk (heldFolders::readsFromMemory) before it has a read cross the door
// (DoorReads.h). Knows nothing of held folders or of the door.
namespace platform {

// Up to `size` bytes at `offset` of the file open as `fd`, read only where
// the system gives them at once from memory (its page cache: preadv2,
// RWF_NOWAIT): how many the file held there, all of them or up to its end.
// None, with nothing in `out` to rely on, where a byte would have to be
// waited for (read from the disk), the file system does not read so, or a
// read fails (the read through the door then tells its error).
// Such a read waits for no disk; only a local disk's file system keeps that
// promise, since a network file system may ask its server first.
std::optional<std::size_t> readFromMemory(int fd, long long offset, void* out, std::size_t size);

}  // namespace platform
