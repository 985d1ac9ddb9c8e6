#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "platform/files/UnfilledAllocator.h"

// The one place a read of a file crosses the door (HeldCalls.h) for a
// thread whose calls on a held folder are made elsewhere: the readers above
// (FileReads.h: readAt, FilePieces.h) decide whether a read crosses; these
// hand the door a read of the system's (SystemReads.h) or a walk's step
// (ReadAhead.h) and give back its bytes. Nothing handed down calls back up.
namespace platform {

class ReadAhead;

// Up to `size` bytes at `offset` of the file open as `fd` under `path`,
// read for a routed thread as platform::readAt reads them (FileReads.h):
// from memory where `fromMemory` (heldFolders::readsFromMemory) and the
// system holds them there, through the door otherwise. How many were read,
// fewer than `size` only at the file's end; a read that fails throws
// EFileUnreadable, one the door refuses its refusal.
std::size_t readRouted(int fd, const std::filesystem::path& path, long long offset, void* out,
                       std::size_t size, bool fromMemory);

// The same read through the door into `bytes` from their place `at` on,
// which the call through the door shares, since it may outlive its caller:
// how many were read, or the same failure thrown. `bytes` holds at least
// `at + size` after, and its bytes before `at` are kept, so a buffer read
// into again costs no allocation and keeps what it held before `at`; the
// room made is not zeroed first (the count read tells how much of it holds
// the file's bytes). A caller whose read was refused leaves `bytes` to the
// call, which may still be writing them. With `ahead`, the bytes it read on
// from `offset` are taken first, and the rest read; with `readOn` too, the
// door's thread then reads on the `readOn` bytes after these into `ahead`
// while the caller works on them (a walk forward: ReadAhead.h). Bytes read
// on in full are taken on the calling thread, and the read on handed
// without a wait (heldCalls::goOn).
std::size_t readThroughDoor(int fd, const std::filesystem::path& path, long long offset,
                            std::size_t size, const std::shared_ptr<ReadBytes>& bytes,
                            std::size_t at, const std::shared_ptr<ReadAhead>& ahead = nullptr,
                            std::size_t readOn = 0);

}  // namespace platform
