/*
 * Writes, truncates, copies, renames, links and removes files and folders through direct system
 * calls, asking heldFolders before each call that changes something. Failures come back in
 * different ways: writing bytes and copying throw through failWriting, openForWriting hands back
 * -1 with errno set, the single-call changes return an error code, and createFolders a bool. Both
 * write functions share one chunked loop, which copyFile also uses through writeAt. Descriptors
 * passed in stay the caller's to close; the path beside them serves the checks and the error text.
 */
#include "platform/FileWrites.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "platform/Errors.h"
#include "platform/HeldFolders.h"
#include "platform/WriteOperation.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

std::error_code lastError() { return {errno, std::generic_category()}; }

// The system call is made while the argument is evaluated, so errno is read right after it; a call
// put in between could overwrite it.
std::error_code succeeded(bool done) { return done ? std::error_code() : lastError(); }

// A descriptor closed on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    // A copy would close the same number twice, and by then it could belong to another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

}  // namespace

// Never returns. `error` is taken by value, so checkAfterFailure cannot alter it by changing
// errno, and a 0 becomes EIO so that the exception always carries an error.
void failWriting(const std::string& text, const char* call, int error, const fs::path& path) {
    heldFolders::checkAfterFailure(path);
    throw ESystemCallError(text, call, error != 0 ? error : EIO, path.string());
}

int openForWriting(const fs::path& path, Opening how, mode_t mode) {
    int flags = O_RDWR | O_CLOEXEC;
    if (how == Opening::CreateOrEmpty) flags |= O_CREAT | O_TRUNC;
    // With O_EXCL the open fails with EEXIST when the name is already taken, so an existing file
    // is never emptied.
    if (how == Opening::CreateNew) flags |= O_CREAT | O_EXCL | O_NOFOLLOW;
    if (how == Opening::Existing)
        heldFolders::checkBeforeWriting(path);
    else
        heldFolders::checkBeforeCreating(path);
    return ::open(path.c_str(), flags, mode);
}

namespace {

// Each chunk confirmed: at `offset` (pwrite), or with none where the file's
// position is (write).
void writeChunks(int fd, const fs::path& path, std::optional<long long> offset, const void* data,
                 std::size_t size) {
    const heldFolders::WriteOperation operation;
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (fd < 0 || offset.value_or(0) < 0)
        platform::failWriting("error writing file: " + path.string(), "write", EBADF, path);
    // Counts the bytes confirmed so far. For 2621440 bytes, full puts take 1048576, 1048576 and
    // 524288; if the first put only 1000, the next would start at byte 1000. A size of 0 writes
    // nothing.
    std::size_t done = 0;
    while (done < size) {
        heldFolders::checkBeforeWriting(path);
        const std::size_t chunk = std::min(size - done, kChunk);
        const ssize_t put = offset
                                ? ::pwrite(fd, bytes + done, chunk,
                                           static_cast<off_t>(*offset) + static_cast<off_t>(done))
                                : ::write(fd, bytes + done, chunk);
        // Interrupted before any byte was put: `done` is unchanged, so the same chunk is tried
        // again after a new check.
        if (put < 0 && errno == EINTR) continue;
        // A write that puts nothing without an error is a full drive's.
        if (put <= 0)
            platform::failWriting("error writing file: " + path.string(), "write",
                                  put < 0 ? errno : ENOSPC, path);
        done += static_cast<std::size_t>(put);
    }
}

}  // namespace

void writeAt(int fd, const fs::path& path, long long offset, const void* data, std::size_t size) {
    writeChunks(fd, path, offset, data, size);
}

void writeOn(int fd, const fs::path& path, const void* data, std::size_t size) {
    writeChunks(fd, path, std::nullopt, data, size);
}

// A length beyond the file's end grows it with zero bytes.
std::error_code truncateOpenFile(int fd, const fs::path& path, long long length) {
    if (fd < 0 || length < 0) return std::make_error_code(std::errc::invalid_argument);
    heldFolders::checkBeforeWriting(path);
    return succeeded(::ftruncate(fd, static_cast<off_t>(length)) == 0);
}

std::error_code truncateFile(const fs::path& path, long long length) {
    if (length < 0) return std::make_error_code(std::errc::invalid_argument);
    heldFolders::checkBeforeWriting(path);
    return succeeded(::truncate(path.c_str(), static_cast<off_t>(length)) == 0);
}

std::error_code changeMode(int fd, const fs::path& path, mode_t mode) {
    heldFolders::checkBeforeWriting(path);
    return succeeded(::fchmod(fd, mode) == 0);
}

void copyFile(const fs::path& from, const fs::path& to) {
    const heldFolders::WriteOperation operation;
    const std::string text = "error copying file: " + from.string();
    // Opened before the target, so a source that cannot be read leaves an existing target
    // unemptied.
    const Descriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (source.get() < 0 || ::fstat(source.get(), &info) != 0) failWriting(text, "copy", errno, to);
    // The source's permission bits apply only when the target is created, less the umask; an
    // existing target keeps its own.
    const Descriptor target(openForWriting(to, Opening::CreateOrEmpty, info.st_mode & 07777));
    if (target.get() < 0) failWriting(text, "copy", errno, to);
    std::vector<char> buffer(kChunk);
    long long copied = 0;
    try {
        for (;;) {
            const ssize_t got = ::read(source.get(), buffer.data(), buffer.size());
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) failWriting(text, "copy", errno, to);
            if (got == 0) break;
            // Returns only once all `got` bytes are put, so `copied` stays the exact offset of the
            // next block.
            writeAt(target.get(), to, copied, buffer.data(), static_cast<std::size_t>(got));
            copied += got;
        }
    } catch (const ESystemCallError& error) {
        // A copy cut short (a full disk) leaves nothing behind.
        heldFolders::checkBeforeWriting(to);
        ::unlink(to.c_str());
        // Replaces writeAt's text with the copy's but keeps the error number, so a full drive is
        // still recognisable as ENOSPC.
        throw ESystemCallError(text, "copy", error.error(), to.string());
    }
}

// An existing file at `to` is replaced in one step; between two file systems the call fails with
// EXDEV.
std::error_code renameFile(const fs::path& from, const fs::path& to) {
    heldFolders::checkBeforeWriting(from);
    heldFolders::checkBeforeCreating(to);
    return succeeded(::rename(from.c_str(), to.c_str()) == 0);
}

// Unlike renameFile, fails with EEXIST when `to` exists.
std::error_code linkFile(const fs::path& from, const fs::path& to) {
    heldFolders::checkBeforeCreating(to);
    return succeeded(::link(from.c_str(), to.c_str()) == 0);
}

// Only an empty folder goes; otherwise the error is returned and the contents stay.
std::error_code removeFolder(const fs::path& folder) {
    heldFolders::checkBeforeWriting(folder);
    return succeeded(::rmdir(folder.c_str()) == 0);
}

// Makes missing parents first: for a/b/c where only a exists, the calls recurse up to a, then make
// a/b and a/b/c. An empty path gives false.
bool createFolders(const fs::path& folder) {
    const heldFolders::WriteOperation operation;
    std::error_code error;
    if (folder.empty() || fs::is_directory(folder, error)) return !folder.empty();
    const fs::path parent = folder.parent_path();
    if (parent != folder && !parent.empty() && !createFolders(parent)) return false;
    heldFolders::checkBeforeCreating(folder);
    // A failed mkdir still counts as success if the folder is there now, as when another program
    // made it since the first look.
    return ::mkdir(folder.c_str(), 0777) == 0 || fs::is_directory(folder, error);
}

}  // namespace platform
