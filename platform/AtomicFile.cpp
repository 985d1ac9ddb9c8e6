#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Errors.h"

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

[[noreturn]] void failWriting(const std::filesystem::path& path) {
    throw EHolterError("error writing file: " + path.string());
}

// The rename would replace a file that this user may not write (read-only,
// another owner's) as long as the folder is writable; such a file is
// refused instead. Root may write anything, so for root only a file without
// any write permission counts as protected.
bool isWriteProtected(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (::geteuid() == 0) return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    return ::access(path.c_str(), W_OK) != 0;
}

mode_t modeForTarget(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    return 0644;
}

// Rename is atomic, but the new name only survives a crash once the folder
// itself is synced; failing here cannot be undone any more, so it is not fatal.
void syncFolder(const std::filesystem::path& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// FAT and exFAT refuse link() with EPERM, some FUSE and network mounts with
// ENOTSUP or ENOSYS.
bool refusesHardLinks(int error) {
    return error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS;
}

// Removes what `path` names while it is the file open as `fd`, and closes it.
void removeIfStillNamed(const std::filesystem::path& path, int fd) {
    if (namesOpenFile(path, fd)) ::unlink(path.c_str());
    ::close(fd);
}

// Where the file system has no hard links: the name is created exclusively,
// empty, and `beforePublish` gets its descriptor before any byte is written,
// so that a reader finds it locked while it is being written (or, without
// locks, finds it incomplete for a moment only). A write that fails removes
// the file it made.
int createExclusively(const std::filesystem::path& target, std::string_view content,
                      const std::function<void(int)>& beforePublish) {
    const int fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          modeForTarget(target));
    if (fd < 0) {
        if (errno == EEXIST) return -1;
        failWriting(target);
    }
    bool written = false;
    try {
        beforePublish(fd);
        std::size_t done = 0;
        while (done < content.size()) {
            const ssize_t count = ::pwrite(fd, content.data() + done, content.size() - done,
                                           static_cast<off_t>(done));
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            done += static_cast<std::size_t>(count);
        }
        written = done == content.size() && ::fsync(fd) == 0;
    } catch (...) {
        removeIfStillNamed(target, fd);
        throw;
    }
    if (!written) {
        removeIfStillNamed(target, fd);
        failWriting(target);
    }
    syncFolder(target.parent_path());
    return fd;
}

// Owns the temporary file until it is renamed over the target.
class TempFile {
public:
    explicit TempFile(const std::filesystem::path& target) : target(target) {
        if (isWriteProtected(target)) failWriting(target);
        std::string pattern =
            target.string() + kTempMarker + std::to_string(::getpid()) + "-XXXXXX";
        // Close-on-exec: a program started meanwhile must not keep the file
        // (nor a lock taken on it) open.
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) failWriting(target);
        tempName = pattern;
        file = ::fdopen(fd, "wb");
        if (file == nullptr) {
            ::close(fd);
            discard();
            failWriting(target);
        }
    }
    ~TempFile() {
        if (file != nullptr) std::fclose(file);
        discard();
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    std::FILE* stream() const { return file; }

    void commit() {
        flushAndClose();
        if (::rename(tempName.c_str(), target.c_str()) != 0) failWriting(target);
        tempName.clear();
        syncFolder(target.parent_path());
    }

    // A link, unlike a rename, fails when the name is taken: the file
    // appears whole under its name or not at all. The file stays open: its
    // descriptor (close-on-exec), handed to `beforePublish` before the link;
    // -1 when the name is taken, kLinkRefused (nothing published, the
    // temporary file removed) where the file system has no hard links.
    static constexpr int kLinkRefused = -2;
    int commitNew(const std::function<void(int)>& beforePublish) {
        const int kept = ::fcntl(::fileno(file), F_DUPFD_CLOEXEC, 0);
        if (kept < 0) failWriting(target);
        int published = -1;
        try {
            flushAndClose();
            beforePublish(kept);
            if (::link(tempName.c_str(), target.c_str()) == 0) {
                discard();
                syncFolder(target.parent_path());
                return kept;
            }
            if (refusesHardLinks(errno))
                published = kLinkRefused;
            else if (errno != EEXIST)
                failWriting(target);
        } catch (...) {
            ::close(kept);
            throw;
        }
        ::close(kept);
        discard();
        return published;
    }

private:
    void flushAndClose() {
        const bool written = std::ferror(file) == 0 && std::fflush(file) == 0 &&
                             ::fchmod(::fileno(file), modeForTarget(target)) == 0 &&
                             ::fsync(::fileno(file)) == 0;
        const bool closed = std::fclose(file) == 0;
        file = nullptr;
        if (!written || !closed) failWriting(target);
    }

    void discard() {
        if (!tempName.empty()) ::unlink(tempName.c_str());
        tempName.clear();
    }

    std::filesystem::path target;
    std::string tempName;
    std::FILE* file = nullptr;
};

void writeContent(std::FILE* file, const std::filesystem::path& path, std::string_view content) {
    if (!content.empty() && std::fwrite(content.data(), 1, content.size(), file) != content.size())
        failWriting(path);
}

}  // namespace

bool namesOpenFile(const std::filesystem::path& path, int fd) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

std::vector<std::filesystem::path> removeAbandonedTemporaryFiles(
    const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> removed;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const pid_t owner = ownerOf(entry.path().filename().string());
        std::error_code typeError;
        if (owner <= 0 || owner == ::getpid() || isRunning(owner) ||
            !entry.is_regular_file(typeError))
            continue;
        if (::unlink(entry.path().c_str()) == 0) removed.push_back(entry.path());
    }
    return removed;
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view content) {
    writeFileAtomically(path, [&](std::FILE* file) { writeContent(file, path, content); });
}

bool writeNewFileAtomically(const std::filesystem::path& path, std::string_view content) {
    const int kept = writeNewFileKeptOpen(path, content, [](int) {});
    if (kept < 0) return false;
    ::close(kept);
    return true;
}

int writeNewFileKeptOpen(const std::filesystem::path& path, std::string_view content,
                         const std::function<void(int)>& beforePublish) {
    // Another user's file would otherwise be refused as write-protected.
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(path, error))) return -1;
    int kept = -1;
    {
        TempFile temp(path);
        writeContent(temp.stream(), path, content);
        kept = temp.commitNew(beforePublish);
    }
    if (kept == TempFile::kLinkRefused) return createExclusively(path, content, beforePublish);
    return kept;
}

void writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::FILE*)>& writer) {
    TempFile temp(path);
    writer(temp.stream());
    temp.commit();
}

}  // namespace platform
