#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>

#include "platform/files/SystemReads.h"
#include "platform/files/UnfilledAllocator.h"

namespace platform {

// The next stretch of a file that a walk forward will read, read by the
// door's thread (HeldCalls.h: makeAndGoOn, goOn) while the window's thread
// works on the bytes it was given: on a network mount a read of a long
// piece waits milliseconds for its bytes, which the kernel's own
// read-ahead, a window of 128 KiB, does not fetch in time. Shared between
// the reader that crosses the door (DoorReads.h), which takes what was read
// on, and the door's threads, which run its Step and On. Below the door:
// it reads through the system's calls (SystemReads.h) on the thread that
// runs it, and knows nothing of held folders.
class ReadAhead {
public:
    // `room`: how many bytes a taker keeps before those read on (the part
    // of its last piece that its next one begins with), left free before
    // them, so that the buffers are exchanged rather than copied. Its buffer
    // is made here for `capacity` bytes, room and read on: on the taker's
    // thread, since memory a door's thread takes stays in that thread's
    // pool once freed, and the process's grew by megabytes.
    ReadAhead(std::size_t room, std::size_t capacity);

    // Reads up to `size` bytes at `offset` of the file open as `fd`, in
    // place of what was read on before (door's thread), as many as the
    // buffer holds past the room: its capacity, or that of the one a taker
    // gave in exchange (a walk's pieces are made as long). A read that fails
    // keeps nothing: the step that wants those bytes reads them, and is told
    // the failure.
    void readOn(int fd, long long offset, std::size_t size);
    // The bytes read on from `offset`, up to `size` of them, put into
    // `bytes` from their place `at` on: how many. By exchanging buffers
    // where `at` is the room left (the bytes before it come along), by
    // copying elsewhere; `bytes` holds at least `at + size` after. None when
    // the stretch read on starts elsewhere, or while another thread still
    // reads it. Taken once.
    std::size_t take(long long offset, ReadBytes& bytes, std::size_t at, std::size_t size);
    // The memory its buffer takes (its capacity), told without waiting for
    // a read on in progress.
    std::size_t bytesTaken() const { return taken.load(); }

    // A walk's step made by the door's thread: what was read on from
    // `offset` taken (all of it was read before this runs: the door's thread
    // makes what it was handed to go on with first), unless the taker took
    // `taken` bytes already, and the rest of `size` read from the file into
    // `bytes` from `at` on, which hold at least `at + size`: how many, and
    // the error of a read that failed.
    struct Step {
        std::shared_ptr<ReadAhead> ahead;
        int fd;
        long long offset;
        std::size_t size;
        std::shared_ptr<ReadBytes> bytes;
        std::size_t at;
        std::size_t taken;
        ReadGot operator()() const;
    };
    // The walk's next stretch read on by the door's thread (readOn).
    struct On {
        std::shared_ptr<ReadAhead> ahead;
        int fd;
        long long offset;
        std::size_t size;
        void operator()() const { ahead->readOn(fd, offset, size); }
    };

private:
    const std::size_t room;
    std::mutex guard;
    long long at = -1;
    // `room` bytes, then those read on.
    ReadBytes buffer;
    std::atomic<std::size_t> taken{0};
};

}  // namespace platform
