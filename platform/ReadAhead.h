#pragma once

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <vector>

namespace platform {

// The next stretch of a file that a walk forward will read, read by the
// door's thread (HeldCalls.h: makeAndGoOn) while the window's thread works
// on the bytes it was given: on a network mount a read of a long piece
// waits milliseconds for its bytes, which the kernel's own read-ahead,
// a window of 128 KiB, does not fetch in time. Shared between the reader
// (FilePieces) and the door's threads.
class ReadAhead {
public:
    // Reads up to `size` bytes at `offset` of the file open as `fd` under
    // `path`, in place of what was read on before (door's thread).
    void readOn(int fd, const std::filesystem::path& path, long long offset, std::size_t size);
    // The bytes read on from `offset`, up to `size` of them, copied to
    // `out`: how many. None when the stretch read on starts elsewhere, or
    // while another thread still reads it. Taken once.
    std::size_t take(long long offset, char* out, std::size_t size);

private:
    std::mutex guard;
    long long at = -1;
    std::vector<char> bytes;
};

}  // namespace platform
