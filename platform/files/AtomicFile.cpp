#include "platform/files/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/Errors.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/WriteChecks.h"
#include "platform/door/WriteOperation.h"
#include "platform/files/FileWrites.h"
#include "platform/files/KeptFailure.h"
#include "platform/refusals/FolderRefusals.h"

namespace platform {
namespace {

constexpr char kTempMarker[] = ".tmp-";
constexpr std::size_t kTempMarkerLength = sizeof kTempMarker - 1;
constexpr std::size_t kUniqueSuffix = 6;  // mkstemp's XXXXXX

// The pid of a temporary file's name "<target>.tmp-<pid>-XXXXXX"; 0 for any
// other name.
pid_t ownerOf(const std::string& name) {
    const auto marker = name.rfind(kTempMarker);
    if (marker == std::string::npos || marker == 0) return 0;
    const std::string rest = name.substr(marker + kTempMarkerLength);
    const auto dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() != dash + 1 + kUniqueSuffix ||
        rest.find_first_not_of("0123456789") != dash || dash > 9)
        return 0;
    return static_cast<pid_t>(std::stol(rest.substr(0, dash)));
}

bool isRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// What failed is kept beside the text: a disk may refuse a single call (a
// FUSE mount without ftruncate) while the folder itself can be written.
[[noreturn]] void failWriting(const std::filesystem::path& path, const char* call) {
    platform::failWriting("error writing file: " + path.string(), call, errno, path);
}

// The rename would replace a file that this user may not write (read-only,
// another owner's) as long as the folder is writable; such a file is
// refused instead. Root may write anything, so for root only a file without
// any write permission counts as protected.
bool isWriteProtected(const std::filesystem::path& path) {
    return heldCalls::make(path, [path] {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
        if (::geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
        return ::access(path.c_str(), W_OK) != 0;
    });
}

mode_t modeForTarget(const std::filesystem::path& path) {
    return heldCalls::make(path, [path] {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0) return static_cast<mode_t>(info.st_mode & 07777);
        return static_cast<mode_t>(0644);
    });
}

// A close of a file under a held folder, made where a folder that stops
// answering cannot hold the window's thread (HeldCalls.h).
int closeUnder(const std::filesystem::path& path, int fd) { return heldCalls::close(path, fd); }
int unlinkUnder(const std::filesystem::path& path) {
    return heldCalls::make(
        path, [path] { return ::unlink(path.c_str()); }, heldCalls::Effect::Change);
}

// FAT and exFAT refuse link() with EPERM, some FUSE and network mounts with
// ENOTSUP or ENOSYS; some FUSE mounts refuse fchmod() the same ways, where a
// file has no permission bits to set.
bool refusedByTheFileSystem(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Removes what `path` names while it is the file open as `fd`, and closes
// it; under a folder held no more it is left for the folder's next holder.
void removeIfStillNamed(const std::filesystem::path& path, int fd) {
    try {
        if (namesOpenFile(path, fd) && heldFolders::allows(path)) unlinkUnder(path);
    } catch (const EFolderRefused&) {
        // Left for the folder's next holder.
    }
    closeUnder(path, fd);
}

// Where the file system has no hard links: the name is created exclusively,
// empty, and `beforePublish` gets its descriptor before any byte is written,
// so that a reader finds it locked while it is being written (or, without
// locks, finds it incomplete for a moment only). Another program may judge
// a file left unfinished too long as the leftover of a writer that ended and
// take it away: a writer that finds, once its file is written, that the name
// no longer names it does not have it (-1). A write that fails removes the
// file it made.
int createExclusively(const std::filesystem::path& target, std::string_view content,
                      const std::function<bool(int)>& beforePublish) {
    const int fd = openForWriting(target, Opening::CreateNew, modeForTarget(target));
    if (fd < 0) {
        if (errno == EEXIST) return -1;
        failWriting(target, "open");
    }
    try {
        if (!beforePublish(fd)) {
            closeUnder(target, fd);
            return -1;
        }
        writeAt(fd, target, 0, content.data(), content.size());
        if (const std::error_code flushed = flushFile(fd, target, content.size())) {
            errno = flushed.value();
            failWriting(target, "fsync");
        }
    } catch (...) {
        removeIfStillNamed(target, fd);
        throw;
    }
    flushFolderOfReplaced(target.parent_path());
    if (namesOpenFile(target, fd)) return fd;
    closeUnder(target, fd);
    return -1;
}

// Some mounts keep files by their path (sshfs and other FUSE file systems):
// a new name made by link() is another file there, and the one kept open is
// the temporary file. The file is then opened again through its name, handed
// to `beforePublish` (which locks it) and checked to hold what was written:
// -1 when it is gone or holds something else by then.
int openedThroughName(const std::filesystem::path& target, std::string_view content,
                      const std::function<bool(int)>& beforePublish) {
    const int fd = ::open(target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return -1;
        failWriting(target, "open");
    }
    bool publish = false;
    try {
        publish = beforePublish(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (!publish) {
        ::close(fd);
        return -1;
    }
    std::string found(content.size() + 1, '\0');
    const ssize_t count = ::pread(fd, found.data(), found.size(), 0);
    if (count == static_cast<ssize_t>(content.size()) &&
        std::string_view(found.data(), content.size()) == content && namesOpenFile(target, fd))
        return fd;
    ::close(fd);
    return -1;
}

// The stream of a temporary file under a database folder: every chunk it
// puts on the disk passes the door (writeOn), so that a program stopped in
// the middle of a long write and taken over meanwhile writes nothing more
// when it resumes. A failure (a refusal, a full drive) cannot cross the C
// library: it is kept, the chunk fails as a write error, nothing more is
// written, and the failure is thrown once the writer is done
// (TempFile::flushAndClose). A failed chunk reports 0 bytes written, never a
// negative count, which the C library would take for a huge one and copy
// from past the end of the caller's data.
class HeldStream {
public:
    HeldStream(std::filesystem::path target, int fd) : target(std::move(target)), fd(fd) {}

    std::FILE* open() {
        const cookie_io_functions_t calls{nullptr, &HeldStream::write, nullptr, &HeldStream::close};
        return ::fopencookie(this, "wb", calls);
    }
    void throwIfFailed() const { failure.throwIfKept(); }
    // The bytes put on the file so far, which its flush writes out piece by
    // piece (flushFile).
    unsigned long long written() const { return bytes; }
    // The file is being thrown away: what is left in the C library's buffer
    // is let go without a write, or a question to the hold.
    void drop() { dropped = true; }

private:
    static ssize_t write(void* cookie, const char* data, std::size_t size) {
        auto& stream = *static_cast<HeldStream*>(cookie);
        if (stream.dropped) return static_cast<ssize_t>(size);
        if (stream.failure.kept()) {
            errno = stream.failure.error();
            return 0;
        }
        if (!stream.failure.run([&] { writeOn(stream.fd, stream.target, data, size); })) return 0;
        stream.bytes += size;
        return static_cast<ssize_t>(size);
    }
    static int close(void* cookie) {
        const auto& stream = *static_cast<HeldStream*>(cookie);
        return closeUnder(stream.target, stream.fd);
    }

    std::filesystem::path target;
    int fd;
    KeptFailure failure;
    unsigned long long bytes = 0;
    bool dropped = false;
};

// Owns the temporary file until it is renamed over the target. Under a
// folder held no more it is left as it is, for the folder's next holder to
// remove: nothing more is written there, not even its removal.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target) : target(target) {
        heldFolders::checkBeforeCreating(target);
        if (isWriteProtected(target)) {
            errno = EACCES;
            failWriting(target, "open");
        }
        std::string pattern =
            target.string() + kTempMarker + std::to_string(::getpid()) + "-XXXXXX";
        // Close-on-exec: a program started meanwhile must not keep the file
        // (nor a lock taken on it) open.
        std::tie(fd, pattern) = heldCalls::makeOpening(target, [pattern]() mutable {
            const int made = ::mkostemp(pattern.data(), O_CLOEXEC);
            return std::make_pair(made, pattern);
        });
        if (fd < 0) failWriting(target, "open");
        tempName = pattern;
        stream = std::make_unique<HeldStream>(target, fd);
        file = stream->open();
        if (file == nullptr) {
            closeUnder(target, fd);
            discard();
            failWriting(target, "fopencookie");
        }
    }
    ~TempFile() {
        if (file != nullptr) {
            stream->drop();
            std::fclose(file);
        }
        discard();
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::FILE* output() const { return file; }
    void throwIfFailed() const { stream->throwIfFailed(); }

    void commit() {
        flushAndClose();
        if (const std::error_code error = renameFile(tempName, target)) {
            errno = error.value();
            failWriting(target, "rename");
        }
        tempName.clear();
        flushFolderOfReplaced(target.parent_path());
    }

    // A link, unlike a rename, fails when the name is taken: the file
    // appears whole under its name or not at all. The file stays open: its
    // descriptor (close-on-exec), handed to `beforePublish` before the link;
    // -1 when the name is taken, kLinkRefused (nothing published, the
    // temporary file removed) where the file system has no hard links.
    static constexpr int kLinkRefused = -2;
    int commitNew(const std::function<bool(int)>& beforePublish) {
        const int kept =
            heldCalls::makeOpening(target, [fd = fd] { return ::fcntl(fd, F_DUPFD_CLOEXEC, 0); });
        if (kept < 0) failWriting(target, "fcntl");
        int published = -1;
        try {
            flushAndClose();
            if (!beforePublish(kept)) {
                closeUnder(target, kept);
                discard();
                return -1;
            }
            const std::error_code linked = linkFile(tempName, target);
            if (!linked) {
                discard();
                flushFolderOfReplaced(target.parent_path());
                return kept;
            }
            errno = linked.value();
            if (refusedByTheFileSystem(errno))
                published = kLinkRefused;
            else if (errno != EEXIST)
                failWriting(target, "link");
        } catch (...) {
            closeUnder(target, kept);
            throw;
        }
        closeUnder(target, kept);
        discard();
        return published;
    }

private:
    void flushAndClose() {
        const char* failed = firstFailedStep();
        const int error = errno;
        const bool closed = std::fclose(file) == 0;
        file = nullptr;
        stream->throwIfFailed();
        if (failed != nullptr) errno = error;
        if (failed == nullptr && !closed) failed = "close";
        if (failed != nullptr) failWriting(target, failed);
    }

    // A file system without permission bits to set may refuse fchmod: the
    // file is then written without them.
    const char* firstFailedStep() const {
        errno = 0;
        if (std::ferror(file) != 0 || std::fflush(file) != 0) return "write";
        if (const std::error_code error = changeMode(fd, target, modeForTarget(target))) {
            errno = error.value();
            if (!refusedByTheFileSystem(errno)) return "fchmod";
        }
        if (const std::error_code flushed = flushFile(fd, target, stream->written())) {
            errno = flushed.value();
            return "fsync";
        }
        return nullptr;
    }

    void discard() {
        if (tempName.empty()) return;
        try {
            if (heldFolders::allows(target)) unlinkUnder(tempName);
        } catch (const EFolderRefused&) {
            // A removal that did not return in time: left for the folder's
            // next holder, as under a folder refused.
        }
        tempName.clear();
    }

    std::filesystem::path target;
    std::string tempName;
    int fd = -1;
    std::unique_ptr<HeldStream> stream;
    std::FILE* file = nullptr;
};

// A write that fails leaves its error in the stream, and its failure is
// thrown when the file is closed.
void writeContent(std::FILE* file, std::string_view content) {
    std::fwrite(content.data(), 1, content.size(), file);
}

}  // namespace

bool namesEntry(const std::filesystem::path& path, dev_t device, ino_t inode) {
    return heldCalls::make(path, [path, device, inode] {
        struct stat named {};
        return ::lstat(path.c_str(), &named) == 0 && named.st_dev == device &&
               named.st_ino == inode;
    });
}

bool namesOpenFile(const std::filesystem::path& path, int fd) {
    return heldCalls::make(path, [path, fd] {
        struct stat opened {};
        return ::fstat(fd, &opened) == 0 && namesEntry(path, opened.st_dev, opened.st_ino);
    });
}

std::vector<std::filesystem::path> removeAbandonedTemporaryFiles(
    const std::filesystem::path& folder) {
    const heldFolders::WriteOperation operation;
    heldFolders::checkBeforeWriting(folder);
    const std::vector<std::filesystem::path> abandoned = heldCalls::make(folder, [folder] {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const pid_t owner = ownerOf(entry.path().filename().string());
            std::error_code typeError;
            if (owner > 0 && owner != ::getpid() && !isRunning(owner) &&
                entry.is_regular_file(typeError))
                found.push_back(entry.path());
        }
        return found;
    });
    std::vector<std::filesystem::path> removed;
    for (const std::filesystem::path& left : abandoned) {
        heldFolders::checkBeforeWriting(left);
        if (unlinkUnder(left) == 0) removed.push_back(left);
    }
    return removed;
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view content) {
    writeFileAtomically(path, [&](std::FILE* file) { writeContent(file, content); });
}

bool writeNewFileAtomically(const std::filesystem::path& path, std::string_view content) {
    const int kept = writeNewFileKeptOpen(path, content, [](int) { return true; });
    if (kept < 0) return false;
    ::close(kept);
    return true;
}

int writeNewFileKeptOpen(const std::filesystem::path& path, std::string_view content,
                         const std::function<bool(int)>& beforePublish) {
    const heldFolders::WriteOperation operation;
    // Another user's file would otherwise be refused as write-protected.
    if (heldCalls::make(path, [path] {
            std::error_code error;
            return std::filesystem::exists(std::filesystem::symlink_status(path, error));
        }))
        return -1;
    int kept = -1;
    {
        TempFile temp(path);
        writeContent(temp.output(), content);
        kept = temp.commitNew(beforePublish);
    }
    if (kept == TempFile::kLinkRefused) return createExclusively(path, content, beforePublish);
    if (kept < 0 || namesOpenFile(path, kept)) return kept;
    closeUnder(path, kept);
    return openedThroughName(path, content, beforePublish);
}

void writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::FILE*)>& writer) {
    const heldFolders::WriteOperation operation;
    TempFile temp(path);
    try {
        writer(temp.output());
    } catch (const EHolterError&) {
        // A chunk that failed (refused by the door, a full drive) fails the
        // stream with a write error: what failed is told, not that error.
        temp.throwIfFailed();
        throw;
    }
    temp.commit();
}

}  // namespace platform
