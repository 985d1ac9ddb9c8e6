/*
 * Owns a file descriptor and does positioned reads and writes through the platform's file calls.
 * Construction opens the file; destruction or being assigned over closes it. Writes and resizes
 * mark the object as changed, and flush() relies on that mark and on the furthest written offset
 * to know what must reach the disk.
 */
#include "storage/RawFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/Errors.h"
#include "platform/files/FileReads.h"
#include "platform/files/FileWrites.h"

namespace storage {

RawFile::RawFile(const std::string& path, int mode) : path(path) {
    if (mode != kOpenExisting && mode != kCreate) throw EHolterError("invalid open mode");
    // 0666 before the umask, as fopen creates files.
    fd = platform::openForWriting(
        path, mode == kCreate ? platform::Opening::CreateOrEmpty : platform::Opening::Existing);
    if (fd < 0)
        platform::failWriting(
            (mode == kCreate ? "error creating file: " : "error opening file: ") + path, "open",
            errno, path);
}

RawFile::~RawFile() { close(); }

// The source is left with fd -1, so its destructor does not close the descriptor that now belongs
// here. The flush marks move along, so flush() here still covers writes made through the source.
RawFile::RawFile(RawFile&& other) noexcept
    : fd(std::exchange(other.fd, -1)),
      path(std::move(other.path)),
      pieces(std::move(other.pieces)),
      changed(std::exchange(other.changed, false)),
      writtenTo(std::exchange(other.writtenTo, 0)) {}

RawFile& RawFile::operator=(RawFile&& other) noexcept {
    // A self-move would otherwise close the very descriptor it should keep.
    if (this != &other) {
        close();
        fd = std::exchange(other.fd, -1);
        path = std::move(other.path);
        pieces = std::move(other.pieces);
        changed = std::exchange(other.changed, false);
        writtenTo = std::exchange(other.writtenTo, 0);
    }
    return *this;
}

void RawFile::close() noexcept {
    if (fd >= 0) platform::closeFile(fd, path);
    fd = -1;
}

long long RawFile::size() const {
    if (fd < 0) return 0;
    const std::optional<platform::OpenFileLook> look = platform::lookAtOpenFile(fd, path);
    return look ? look->size : 0;
}

std::size_t RawFile::readAt(long long offset, void* out, std::size_t n) const {
    auto* bytes = static_cast<unsigned char*>(out);
    const std::size_t done = fd >= 0 ? pieces.read(fd, path, offset, out, n) : 0;
    // memset must not see the null buffer of an empty vector, even for 0 bytes.
    if (done < n) std::memset(bytes + done, 0, n - done);
    return done;
}

std::vector<unsigned char> RawFile::readAll() const {
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size()));
    // The file can shrink after size() was asked; cutting to the count read keeps the zero fill
    // out of the result.
    bytes.resize(readAt(0, bytes.data(), bytes.size()));
    return bytes;
}

void RawFile::writeAt(long long offset, const void* data, std::size_t n) {
    // Chunk by chunk, each only while the folder is still held: a program
    // stopped in the middle of a long write writes nothing more on resuming
    // once another has taken its folder.
    changed = true;
    // Both marks are set before the write, since one that throws may have stored some bytes. Ten
    // bytes at 100, then ten at 20, leave writtenTo at 110.
    writtenTo = std::max(writtenTo, offset + static_cast<long long>(n));
    platform::writeAt(fd, path, offset, data, n);
}

bool RawFile::resize(long long length) {
    if (fd < 0) return false;
    changed = true;
    return !platform::truncateOpenFile(fd, path, length);
}

void RawFile::flush() {
    if (!changed) return;
    if (const std::error_code flushed =
            platform::flushFile(fd, path, static_cast<unsigned long long>(writtenTo)))
        platform::failWriting("error writing file: " + path, "fsync", flushed.value(), path);
    // Cleared only after success, so the next call tries a failed flush again.
    changed = false;
    writtenTo = 0;
}

}  // namespace storage
