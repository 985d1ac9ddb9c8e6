#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>

#include "platform/files/UnfilledAllocator.h"

// The system's reads of a file open to read, made on the thread that calls
// them, waiting for the disk or the share as long as it takes: the bottom of
// every read (FileReads.h), which crosses no door. A read through the door
// is one of these handed to the door's thread (DoorReads.h), which runs it
// and gives back what it got; a read that must not wait reads from memory
// (MemoryReads.h). Only once a read failed, on the thread it came back to,
// are the held folders asked (through the door) whether the folder's drive
// was pulled out, so that the loss is told as such (bytesReadOrThrown).
namespace platform {

// What a read of many calls gave: the bytes read, and the error of a call
// that failed on the way (0 for none: a read cut short by the file's end).
struct ReadGot {
    std::size_t bytes = 0;
    int error = 0;
};

// Up to `count` bytes at `offset` of the file open as `fd` (pread, again
// after an interruption, until the end of the file). A call that fails ends
// the read with its error: a file system that answers an error (EIO, a
// share's ENOTCONN or ESTALE) holds bytes there all the same, so what was
// read is no file's end.
ReadGot readFromFile(int fd, long long offset, void* into, std::size_t count);

// The bytes `got` read of the file at `path`, or its failure thrown:
// the loss of its held folder where its drive was pulled out
// (heldFolders::checkAfterReadFailure), else
// EFileUnreadable("error reading file: <path>", "pread", error).
std::size_t bytesReadOrThrown(const ReadGot& got, const std::filesystem::path& path);

// readFromFile made into `bytes` from their place `at` on, which hold at
// least `at + size` (made so by the caller: memory a door's thread takes
// stays in its pool) and which the read shares with its caller, since it may
// outlive it (a read through the door its caller gave up waiting for). Made
// by the door's thread.
struct ReadIntoBytes {
    int fd;
    long long offset;
    std::size_t size;
    std::shared_ptr<ReadBytes> bytes;
    std::size_t at;
    ReadGot operator()() const;
};

}  // namespace platform
