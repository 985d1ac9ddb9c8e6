#include "platform/files/FileWrites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <optional>
#include <utility>
#include <vector>

#include "platform/BusyWindow.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/door/WriteChecks.h"
#include "platform/door/WriteOperation.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

std::atomic<unsigned long long> writesMade{0};

// A write or cut counted once its bytes have landed, on every way out (some
// may have, before a failure): a read begun before it took the count
// before, and is read again; one begun after it landed reads its bytes.
// Counted before they land, a read made meanwhile would keep the old bytes
// as current.
class CountedWrite {
public:
    CountedWrite() = default;
    ~CountedWrite() { ++writesMade; }
    CountedWrite(const CountedWrite&) = delete;
    CountedWrite& operator=(const CountedWrite&) = delete;
};

std::error_code lastError() { return {errno, std::generic_category()}; }

std::error_code succeeded(bool done) { return done ? std::error_code() : lastError(); }

// Of a call on two names, the one that lies in a held folder, where it is made.
const fs::path& whereMade(const fs::path& from, const fs::path& to) {
    return heldFolders::holds(to) ? to : from;
}

// A descriptor closed on every way out, where a folder that stops answering
// cannot hold the window's thread (HeldCalls.h).
class Descriptor {
public:
    Descriptor(int fd, fs::path path) : fd(fd), path(std::move(path)) {}
    ~Descriptor() {
        if (fd >= 0) heldCalls::close(path, fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }
    // The descriptor, the caller's to close from now on.
    int release() { return std::exchange(fd, -1); }

private:
    int fd;
    fs::path path;
};

}  // namespace

void failWriting(const std::string& text, const char* call, int error, const fs::path& path) {
    heldFolders::checkAfterFailure(path);
    throw ESystemCallError(text, call, error != 0 ? error : EIO, path.string());
}

int openForWriting(const fs::path& path, Opening how, mode_t mode) {
    int flags = O_RDWR | O_CLOEXEC;
    if (how == Opening::CreateOrEmpty) flags |= O_CREAT | O_TRUNC;
    if (how == Opening::CreateNew) flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    if (how == Opening::Existing)
        heldFolders::checkBeforeWriting(path);
    else
        heldFolders::checkBeforeCreating(path);
    // One that makes or empties a file changes it, should it land late.
    return heldCalls::makeOpening(
        path, [path, flags, mode] { return ::open(path.c_str(), flags, mode); },
        how == Opening::Existing ? heldCalls::Effect::None : heldCalls::Effect::Change);
}

namespace {

// One chunk's system call: at `at` (pwrite), or where the file's position
// is (write). Made elsewhere for the window's thread (HeldCalls.h) from a
// copy of the bytes, which the call may outlive.
ssize_t putChunk(int fd, const fs::path& path, std::optional<off_t> at, const unsigned char* bytes,
                 std::size_t size) {
    const auto put = [fd, at](const void* from, std::size_t count) {
        return at ? ::pwrite(fd, from, count, *at) : ::write(fd, from, count);
    };
    if (!heldCalls::routed(path)) return put(bytes, size);
    return heldCalls::make(path, [put, copy = std::vector<unsigned char>(bytes, bytes + size)] {
        return put(copy.data(), copy.size());
    });
}

// Each chunk confirmed: at `offset` (pwrite), or with none where the file's
// position is (write).
void writeChunks(int fd, const fs::path& path, std::optional<long long> offset, const void* data,
                 std::size_t size) {
    const heldFolders::WriteOperation operation;
    const CountedWrite counted;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (fd < 0 || offset.value_or(0) < 0)
        platform::failWriting("error writing file: " + path.string(), "write", EBADF, path);
    std::size_t done = 0;
    while (done < size) {
        heldFolders::checkBeforeWriting(path);
        const std::size_t chunk = std::min(size - done, kChunk);
        const std::optional<off_t> at =
            offset ? std::optional<off_t>(static_cast<off_t>(*offset) + static_cast<off_t>(done))
                   : std::nullopt;
        const ssize_t put = putChunk(fd, path, at, bytes + done, chunk);
        if (put < 0 && errno == EINTR) continue;
        // A write that puts nothing without an error is a full drive's.
        if (put <= 0)
            platform::failWriting("error writing file: " + path.string(), "write",
                                  put < 0 ? errno : ENOSPC, path);
        done += static_cast<std::size_t>(put);
    }
}

}  // namespace

unsigned long long fileWritesMade() { return writesMade.load(); }

void writeAt(int fd, const fs::path& path, long long offset, const void* data, std::size_t size) {
    writeChunks(fd, path, offset, data, size);
}

void writeOn(int fd, const fs::path& path, const void* data, std::size_t size) {
    writeChunks(fd, path, std::nullopt, data, size);
}

std::error_code truncateOpenFile(int fd, const fs::path& path, long long length) {
    if (fd < 0 || length < 0) return std::make_error_code(std::errc::invalid_argument);
    heldFolders::checkBeforeWriting(path);
    const CountedWrite counted;
    return succeeded(heldCalls::make(path, [fd, length] {
                         return ::ftruncate(fd, static_cast<off_t>(length));
                     }) == 0);
}

std::error_code truncateFile(const fs::path& path, long long length) {
    if (length < 0) return std::make_error_code(std::errc::invalid_argument);
    heldFolders::checkBeforeWriting(path);
    const CountedWrite counted;
    return succeeded(heldCalls::make(path, [path, length] {
                         return ::truncate(path.c_str(), static_cast<off_t>(length));
                     }) == 0);
}

std::error_code changeMode(int fd, const fs::path& path, mode_t mode) {
    heldFolders::checkBeforeWriting(path);
    return succeeded(heldCalls::make(path, [fd, mode] { return ::fchmod(fd, mode); }) == 0);
}

namespace {

bool statOpen(const fs::path& path, int fd, struct stat& info) {
    const auto found = heldCalls::make(path, [fd] {
        struct stat got {};
        return std::make_pair(::fstat(fd, &got) == 0, got);
    });
    info = found.second;
    return found.first;
}

// A read into a buffer of the call's own, copied out: the call may outlive
// its caller (HeldCalls.h).
ssize_t readChunk(const fs::path& path, int fd, std::vector<char>& buffer) {
    if (!heldCalls::routed(path)) return ::read(fd, buffer.data(), buffer.size());
    auto [got, bytes] = heldCalls::make(path, [fd, size = buffer.size()] {
        std::vector<char> read(size);
        const ssize_t count = ::read(fd, read.data(), read.size());
        return std::make_pair(count, std::move(read));
    });
    if (got > 0) std::copy_n(bytes.begin(), got, buffer.begin());
    return got;
}

}  // namespace

void copyFile(const fs::path& from, const fs::path& to) {
    const heldFolders::WriteOperation operation;
    const std::string text = "error copying file: " + from.string();
    const Descriptor source(
        heldCalls::makeOpening(from, [from] { return ::open(from.c_str(), O_RDONLY | O_CLOEXEC); }),
        from);
    struct stat info {};
    if (source.get() < 0 || !statOpen(from, source.get(), info))
        failWriting(text, "copy", errno, to);
    Descriptor target(openForWriting(to, Opening::CreateOrEmpty, info.st_mode & 07777), to);
    if (target.get() < 0) failWriting(text, "copy", errno, to);
    std::vector<char> buffer(kChunk);
    long long copied = 0;
    try {
        for (;;) {
            const ssize_t got = readChunk(from, source.get(), buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failWriting(text, "copy", errno, to);
            if (got == 0) break;
            writeAt(target.get(), to, copied, buffer.data(), static_cast<std::size_t>(got));
            copied += got;
        }
        if (const std::error_code flushed =
                flushFile(target.get(), to, static_cast<unsigned long long>(copied)))
            failWriting(text, "copy", flushed.value(), to);
        // A network folder may tell a write it could not make only here.
        if (closeFile(target.release(), to) != 0) failWriting(text, "copy", errno, to);
    } catch (const ESystemCallError& error) {
        // A copy cut short (a full disk) leaves nothing behind.
        heldFolders::checkBeforeWriting(to);
        heldCalls::make(
            to, [to] { return ::unlink(to.c_str()); }, heldCalls::Effect::Change);
        throw ESystemCallError(text, "copy", error.error(), to.string());
    }
}

// A piece the disk writes in tens of milliseconds.
constexpr unsigned long long kFlushPiece = 4ULL << 20;

namespace {

// The piece of `fd` at `at` written out, its writeback waited for: 0, or -1
// with errno set.
int writeOutPiece(int fd, unsigned long long at) {
    return ::sync_file_range(
        fd, static_cast<off_t>(at), static_cast<off_t>(kFlushPiece),
        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

}  // namespace

// A wait for a piece's writeback takes the error the disk met writing it:
// the kernel tells a writeback error once to each open file, so an fsync
// after a piece that failed answers success. The first step that fails is
// the flush's failure.
std::error_code flushFile(int fd, const fs::path& path, unsigned long long written) {
    for (unsigned long long at = 0; written > kFlushPiece && at < written; at += kFlushPiece) {
        const int done = heldCalls::make(path, [fd, at] { return writeOutPiece(fd, at); });
        if (done != 0) return lastError();
        busyWindow::keepPainted();
    }
    return succeeded(heldCalls::make(path, [fd] { return ::fsync(fd); }) == 0);
}

std::error_code flushWrittenFile(const fs::path& path) {
    const Descriptor file(
        heldCalls::makeOpening(path, [path] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }),
        path);
    struct stat info {};
    if (file.get() < 0 || !statOpen(path, file.get(), info)) return lastError();
    return flushFile(file.get(), path, static_cast<unsigned long long>(info.st_size));
}

std::error_code flushFolder(const fs::path& folder) {
    const int error = heldCalls::make(folder, [folder] {
        const int fd =
            ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        const int synced = ::fsync(fd) == 0 ? 0 : errno;
        ::close(fd);
        return synced;
    });
    return {error, std::generic_category()};
}

void flushFolderOfReplaced(const fs::path& folder) {
    if (const std::error_code error = flushFolder(folder))
        logWarning("platform", "the folder " + folder.string() +
                                   " was not synced after a save: " + error.message());
}

int closeFile(int fd, const fs::path& path) noexcept { return heldCalls::close(path, fd); }

std::error_code renameFile(const fs::path& from, const fs::path& to) {
    heldFolders::checkBeforeWriting(from);
    heldFolders::checkBeforeCreating(to);
    return succeeded(heldCalls::make(
                         whereMade(from, to),
                         [from, to] { return ::rename(from.c_str(), to.c_str()); },
                         heldCalls::Effect::Change) == 0);
}

std::error_code linkFile(const fs::path& from, const fs::path& to) {
    heldFolders::checkBeforeCreating(to);
    return succeeded(heldCalls::make(
                         whereMade(from, to),
                         [from, to] { return ::link(from.c_str(), to.c_str()); },
                         heldCalls::Effect::Change) == 0);
}

std::error_code removeFolder(const fs::path& folder) {
    heldFolders::checkBeforeWriting(folder);
    return succeeded(
        heldCalls::make(
            folder, [folder] { return ::rmdir(folder.c_str()); }, heldCalls::Effect::Change) == 0);
}

void tidyEmptyFolder(const fs::path& folder) {
    try {
        removeFolder(folder);
    } catch (const EFolderUnreachable&) {
    }
}

bool createFolders(const fs::path& folder) {
    const heldFolders::WriteOperation operation;
    const auto isFolder = [&folder] {
        return heldCalls::make(folder, [folder] {
            std::error_code error;
            return fs::is_directory(folder, error);
        });
    };
    if (folder.empty() || isFolder()) return !folder.empty();
    const fs::path parent = folder.parent_path();
    if (parent != folder && !parent.empty() && !createFolders(parent)) return false;
    heldFolders::checkBeforeCreating(folder);
    return heldCalls::make(
               folder, [folder] { return ::mkdir(folder.c_str(), 0777); },
               heldCalls::Effect::Change) == 0 ||
           isFolder();
}

}  // namespace platform
