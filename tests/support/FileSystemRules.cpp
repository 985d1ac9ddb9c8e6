#include "tests/support/FileSystemRules.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "tests/support/FileWriteCalls.h"

namespace {

FileSystemRules& rulesInForce() {
    static FileSystemRules rules;
    return rules;
}

// The failing opens of the rules in force still to fail.
std::atomic<int> opensToFail{0};

// The calls of the failing flush in force made so far.
std::atomic<int> flushCallsMade{0};

// What the caching folder found of each name: its length and date, how many
// more looks they are given for, and whether the last look was given them.
struct CachedEntry {
    off_t size = 0;
    struct timespec modified {};
    int looksLeft = 0;
    bool servedStale = false;
};

std::map<std::string, CachedEntry>& cache() {
    static std::map<std::string, CachedEntry> entries;
    return entries;
}

std::mutex& cacheMutex() {
    static std::mutex mutex;
    return mutex;
}

// The name an open file was opened by, as the kernel tells it.
std::string nameOfOpenFile(int fd) {
    char name[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), name, sizeof name - 1);
    return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

// The node number each name was first found with, for a mount that keeps
// them by name; the caller holds cacheMutex().
std::map<std::string, ino_t>& nodesByName() {
    static std::map<std::string, ino_t> nodes;
    return nodes;
}

void giveNodeOfName(std::string name, struct stat& info) {
    constexpr std::string_view kRemoved = " (deleted)";
    if (name.ends_with(kRemoved)) name.resize(name.size() - kRemoved.size());
    info.st_ino = nodesByName().try_emplace(name, info.st_ino).first->second;
}

// The entry whose stale length and date the last look at `name` was given.
const CachedEntry* staleEntry(const std::string& name) {
    const auto found = cache().find(name);
    return found != cache().end() && found->second.servedStale ? &found->second : nullptr;
}

void giveStale(const CachedEntry& entry, struct stat& info) {
    info.st_size = entry.size;
    info.st_mtim = entry.modified;
}

}  // namespace

struct HungFolder::State {
    std::string folder;  // absolute and normal, without a trailing slash
    std::thread::id windows = std::this_thread::get_id();
    std::function<bool(std::string_view, const std::filesystem::path&)> holds;  // none: every call
    mutable std::mutex guard;
    std::condition_variable changed;
    bool answering = false;
    int held = 0;
    std::vector<std::string> windowsCalls;
};

namespace {

// The folder that hangs now, if any; `anyHung` spares every other call the
// lock.
std::atomic<bool> anyHung{false};

std::mutex& hungGuard() {
    static std::mutex guard;
    return guard;
}

std::shared_ptr<HungFolder::State>& hungInForce() {
    static std::shared_ptr<HungFolder::State> state;
    return state;
}

bool liesUnder(const HungFolder::State& hung, const char* call, const char* path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error) return false;
    const std::filesystem::path normal = absolute.lexically_normal();
    const std::string& folder = hung.folder;
    const std::string& name = normal.native();
    return name.starts_with(folder) &&
           (name.size() == folder.size() || name[folder.size()] == '/') &&
           (!hung.holds || hung.holds(call, normal));
}

// Holds the calling thread while `path` lies in the folder that hangs, as
// the server holds a call it does not answer; the thread that made the hang
// goes on and is named instead. errno is left as it was.
void holdIfHung(const char* call, const char* path) {
    if (!anyHung.load() || path == nullptr) return;
    const int error = errno;
    std::shared_ptr<HungFolder::State> hung;
    {
        const std::lock_guard lock(hungGuard());
        hung = hungInForce();
    }
    if (hung && liesUnder(*hung, call, path)) {
        std::unique_lock lock(hung->guard);
        if (hung->answering) {
            errno = error;
            return;
        }
        if (std::this_thread::get_id() == hung->windows) {
            hung->windowsCalls.push_back(std::string(call) + " " + path);
        } else {
            ++hung->held;
            hung->changed.wait(lock, [&hung] { return hung->answering; });
        }
    }
    errno = error;
}

void holdIfHung(const char* call, int fd) {
    if (!anyHung.load()) return;
    const int error = errno;
    const std::string name = nameOfOpenFile(fd);
    if (name.starts_with('/')) holdIfHung(call, name.c_str());
    errno = error;
}

}  // namespace

HungFolder::HungFolder(const std::filesystem::path& folder) : HungFolder(folder, {}) {}

HungFolder::HungFolder(
    const std::filesystem::path& folder,
    std::function<bool(std::string_view call, const std::filesystem::path& path)> held)
    : state(std::make_shared<State>()) {
    state->holds = std::move(held);
    std::string normal = std::filesystem::absolute(folder).lexically_normal().string();
    if (normal.size() > 1 && normal.ends_with('/')) normal.pop_back();
    state->folder = normal;
    const std::lock_guard lock(hungGuard());
    hungInForce() = state;
    anyHung = true;
}

HungFolder::~HungFolder() {
    answer();
    const std::lock_guard lock(hungGuard());
    if (hungInForce() == state) {
        hungInForce().reset();
        anyHung = false;
    }
}

void HungFolder::answer() {
    const std::lock_guard lock(state->guard);
    state->answering = true;
    state->changed.notify_all();
}

int HungFolder::callsHeld() const {
    const std::lock_guard lock(state->guard);
    return state->held;
}

std::vector<std::string> HungFolder::windowsCalls() const {
    const std::lock_guard lock(state->guard);
    return state->windowsCalls;
}

ScopedFileSystemRules::ScopedFileSystemRules(FileSystemRules rules) : before(rulesInForce()) {
    opensToFail = rules.failingOpens.count;
    flushCallsMade = 0;
    rulesInForce() = std::move(rules);
    const std::lock_guard lock(cacheMutex());
    cache().clear();
    nodesByName().clear();
}

ScopedFileSystemRules::~ScopedFileSystemRules() {
    opensToFail = 0;
    flushCallsMade = 0;
    rulesInForce() = before;
    const std::lock_guard lock(cacheMutex());
    cache().clear();
    nodesByName().clear();
}

namespace {

// One of the failing looks of the rules in force, when `path` is its name.
bool failsToLook(const char* path) {
    const FileSystemRules::FailingLooks& failing = rulesInForce().failingLooks;
    if (failing.name.empty() || std::filesystem::path(path).filename() != failing.name)
        return false;
    errno = failing.error;
    return true;
}

// Whether a change of `path` (a removal, or a rename onto it) fails by the
// rules in force, one of `names` being its name: errno is then set.
bool failsToChange(const char* path, const std::vector<std::string>& names) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (std::find(names.begin(), names.end(), name) == names.end()) return false;
    errno = rulesInForce().failingChanges.error;
    return true;
}

bool failsToRemove(const char* path) {
    return failsToChange(path, rulesInForce().failingChanges.removed);
}

}  // namespace

extern "C" int lstat(const char* path, struct stat* info) noexcept {
    holdIfHung("lstat", path);
    if (failsToLook(path)) return -1;
    const int result =
        static_cast<int>(::syscall(SYS_newfstatat, AT_FDCWD, path, info, AT_SYMLINK_NOFOLLOW));
    if (result == 0 && rulesInForce().nodeNumbersByName && S_ISREG(info->st_mode)) {
        const std::lock_guard lock(cacheMutex());
        giveNodeOfName(std::filesystem::absolute(path).lexically_normal().string(), *info);
    }
    const int looks = rulesInForce().cachedLooks;
    if (looks <= 0 || result != 0 || !S_ISREG(info->st_mode)) return result;
    const std::lock_guard lock(cacheMutex());
    CachedEntry& entry = cache()[path];
    entry.servedStale = entry.looksLeft > 0;
    if (entry.servedStale) {
        --entry.looksLeft;
        giveStale(entry, *info);
    } else {
        entry = {info->st_size, info->st_mtim, looks, false};
    }
    return result;
}

extern "C" int stat(const char* path, struct stat* info) noexcept {
    holdIfHung("stat", path);
    if (rulesInForce().onStat) rulesInForce().onStat(path);
    if (failsToLook(path)) return -1;
    return static_cast<int>(::syscall(SYS_newfstatat, AT_FDCWD, path, info, 0));
}

// A rename takes the name's node number along, as on sshfs: the number
// follows the file renamed through this mount.
extern "C" int rename(const char* from, const char* to) noexcept {
    holdIfHung("rename", from);
    holdIfHung("rename", to);
    if (failsToChange(to, rulesInForce().failingChanges.replaced)) return -1;
    const int result = static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
    const auto key = [](const char* path) {
        return std::filesystem::absolute(path).lexically_normal().string();
    };
    if (result == 0 && rulesInForce().onDiskOrder) {
        const int error = errno;
        rulesInForce().onDiskOrder("rename", key(to), key(from));
        errno = error;
    }
    if (result != 0 || !rulesInForce().nodeNumbersByName) return result;
    const std::lock_guard lock(cacheMutex());
    auto& nodes = nodesByName();
    const auto moved = nodes.find(key(from));
    if (moved == nodes.end()) {
        nodes.erase(key(to));
        return result;
    }
    const ino_t node = moved->second;
    nodes.erase(moved);
    nodes[key(to)] = node;
    return result;
}

extern "C" int fstat(int fd, struct stat* info) noexcept {
    holdIfHung("fstat", fd);
    const int result = static_cast<int>(::syscall(SYS_fstat, fd, info));
    if (result == 0 && rulesInForce().nodeNumbersByName && S_ISREG(info->st_mode)) {
        const std::lock_guard lock(cacheMutex());
        giveNodeOfName(nameOfOpenFile(fd), *info);
    }
    if (rulesInForce().cachedLooks <= 0 || result != 0) return result;
    const std::lock_guard lock(cacheMutex());
    if (const CachedEntry* entry = staleEntry(nameOfOpenFile(fd))) giveStale(*entry, *info);
    return result;
}

namespace {

bool namesOpenFile(const std::string& name, int fd) {
    return !name.empty() && std::filesystem::path(nameOfOpenFile(fd)).filename() == name;
}

// How many of `count` bytes at `offset` of `fd` a read may give under the
// failing reads in force: all of them where none fail, those up to where
// they fail, or -1 with errno set from there on.
ssize_t readable(int fd, std::size_t count, off_t offset) {
    const FileSystemRules::FailingReads& failing = rulesInForce().failingReads;
    if (!namesOpenFile(failing.name, fd)) return static_cast<ssize_t>(count);
    if (offset >= failing.from) {
        errno = failing.error;
        return -1;
    }
    return static_cast<ssize_t>(std::min<off_t>(static_cast<off_t>(count), failing.from - offset));
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, std::size_t count, off_t offset) {
    holdIfHung("pread", fd);
    if (rulesInForce().onPread) {
        if (const int error = rulesInForce().onPread(nameOfOpenFile(fd), offset)) {
            errno = error;
            return -1;
        }
    }
    const ssize_t allowed = readable(fd, count, offset);
    if (allowed < 0) return -1;
    count = static_cast<std::size_t>(allowed);
    if (rulesInForce().cachedLooks > 0) {
        const std::lock_guard lock(cacheMutex());
        if (const CachedEntry* entry = staleEntry(nameOfOpenFile(fd)))
            count = offset >= entry->size
                        ? 0
                        : std::min(count, static_cast<std::size_t>(entry->size - offset));
    }
    return ::syscall(SYS_pread64, fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, std::size_t count, off_t offset) {
    return pread(fd, buffer, count, offset);
}

// Where it stands in the file: a C++ file stream reads so.
extern "C" ssize_t read(int fd, void* buffer, std::size_t count) {
    if (!rulesInForce().failingReads.name.empty()) {
        const int error = errno;
        const auto at = static_cast<off_t>(::syscall(SYS_lseek, fd, 0, SEEK_CUR));
        errno = error;
        if (at >= 0) {
            const ssize_t allowed = readable(fd, count, at);
            if (allowed < 0) return -1;
            count = static_cast<std::size_t>(allowed);
        }
    }
    return ::syscall(SYS_read, fd, buffer, count);
}

// One buffer only, as the platform reads from memory; a read from memory
// that begins before where they answer none is cut short there.
extern "C" ssize_t preadv2(int fd, const struct iovec* into, int count, off_t offset, int flags) {
    static const auto library = reinterpret_cast<ssize_t (*)(int, const iovec*, int, off_t, int)>(
        dlsym(RTLD_NEXT, "preadv2"));
    if (count != 1) return library(fd, into, count, offset, flags);
    std::size_t length = into->iov_len;
    const FileSystemRules::MemoryReadsEnding& ending = rulesInForce().memoryReadsEnding;
    if ((flags & RWF_NOWAIT) != 0 && namesOpenFile(ending.name, fd)) {
        if (offset >= ending.from) return 0;
        length = std::min(length, static_cast<std::size_t>(ending.from - offset));
    }
    const ssize_t allowed = readable(fd, length, offset);
    if (allowed < 0) return -1;
    const iovec cut{into->iov_base, static_cast<std::size_t>(allowed)};
    return library(fd, &cut, 1, offset, flags);
}

extern "C" ssize_t preadv64v2(int fd, const struct iovec* into, int count, off_t offset, int flags)
    __attribute__((alias("preadv2")));

namespace {

// One of the failing opens of the rules in force, when `path` is its name.
bool failsToOpen(const char* path) {
    const FileSystemRules::FailingOpens& failing = rulesInForce().failingOpens;
    if (failing.name.empty() || std::filesystem::path(path).filename() != failing.name)
        return false;
    int left = opensToFail.load();
    while (left > 0 && !opensToFail.compare_exchange_weak(left, left - 1)) {
    }
    if (left <= 0) return false;
    errno = failing.error;
    return true;
}

// open(path, flags, mode) unless the rules refuse a new file of that name.
int openUnlessRefused(const char* path, int flags, mode_t mode) {
    holdIfHung("open", path);
    if (failsToOpen(path)) return -1;
    const std::string& refused = rulesInForce().refusedNewFiles;
    if (!refused.empty() && (flags & O_CREAT) != 0) {
        const std::string name = std::filesystem::path(path).filename().string();
        if (name.starts_with(refused)) {
            errno = ENOSPC;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & (O_CREAT | O_TMPFILE)) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    return openUnlessRefused(path, flags, mode);
}

// The same call under its large-file name, which some callers link to.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

// A C stream, and so a C++ file stream, opens its file inside the C library,
// past open() above: only the failing opens are made here, the rest left to
// the library.
extern "C" FILE* fopen64(const char* path, const char* mode) {
    if (failsToOpen(path)) return nullptr;
    static const auto library =
        reinterpret_cast<FILE* (*)(const char*, const char*)>(dlsym(RTLD_NEXT, "fopen64"));
    return library(path, mode);
}

extern "C" FILE* fopen(const char* path, const char* mode) __attribute__((alias("fopen64")));

extern "C" int flock(int fd, int operation) noexcept {
    holdIfHung("flock", fd);
    const LockRule rule = rulesInForce().locks;
    if (rule == LockRule::Refused) {
        errno = ENOLCK;
        return -1;
    }
    if (rule == LockRule::Nfs && (operation & LOCK_EX) != 0) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) == O_RDONLY) {
            errno = EBADF;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_flock, fd, operation));
}

namespace {

// The new name as a file of its own with the same bytes, made exclusively.
int linkAsNewFile(int fromFolder, const char* from, int toFolder, const char* to) {
    const int source =
        static_cast<int>(::syscall(SYS_openat, fromFolder, from, O_RDONLY | O_CLOEXEC, 0));
    if (source < 0) return -1;
    const int target = static_cast<int>(
        ::syscall(SYS_openat, toFolder, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
    if (target < 0) {
        const int error = errno;
        ::close(source);
        errno = error;
        return -1;
    }
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(source, buffer, sizeof buffer)) > 0)
        if (::write(target, buffer, static_cast<std::size_t>(count)) != count) break;
    ::close(source);
    ::close(target);
    return 0;
}

}  // namespace

extern "C" int linkat(int fromFolder, const char* from, int toFolder, const char* to,
                      int flags) noexcept {
    holdIfHung("link", from);
    holdIfHung("link", to);
    const FileSystemRules& rules = rulesInForce();
    if (rules.links == LinkRule::Refused) {
        errno = EPERM;
        return -1;
    }
    if (rules.links == LinkRule::NewFile) return linkAsNewFile(fromFolder, from, toFolder, to);
    return static_cast<int>(::syscall(SYS_linkat, fromFolder, from, toFolder, to, flags));
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    holdIfHung("fchmod", fd);
    if (!rulesInForce().permissionBits) {
        errno = ENOSYS;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fchmod, fd, mode));
}

namespace {

// Whether this call `call` on `fd` is the one the failing flush in force
// fails; its error is then in errno. Asked before the call is made: a
// descriptor's name is gone once it is closed.
bool failsToFlush(const char* call, int fd) {
    const FileSystemRules::FailingFlush& failing = rulesInForce().failingFlush;
    if (failing.name.empty() || failing.call != call) return false;
    const int error = errno;
    const bool named =
        std::filesystem::path(nameOfOpenFile(fd)).filename().string().starts_with(failing.name);
    errno = error;
    if (!named || ++flushCallsMade != failing.nth) return false;
    errno = failing.error;
    return true;
}

}  // namespace

int failingFlushCalls() { return flushCallsMade.load(); }

namespace {

// A flush that succeeded, told to the rules in force.
int toldFlushed(const char* call, int fd, int result) {
    const auto& told = rulesInForce().onDiskOrder;
    if (result != 0 || !told) return result;
    const int error = errno;
    told(call, nameOfOpenFile(fd), {});
    errno = error;
    return result;
}

}  // namespace

extern "C" int fsync(int fd) {
    holdIfHung("fsync", fd);
    if (failsToFlush("fsync", fd)) return -1;
    if (rulesInForce().fsyncError != 0) {
        errno = rulesInForce().fsyncError;
        return -1;
    }
    return toldFlushed("fsync", fd, static_cast<int>(::syscall(SYS_fsync, fd)));
}

extern "C" int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags) {
    holdIfHung("sync_file_range", fd);
    if (failsToFlush("sync_file_range", fd)) return -1;
    return toldFlushed("sync_file_range", fd,
                       static_cast<int>(::syscall(SYS_sync_file_range, fd, offset, count, flags)));
}

namespace {

// A write the file-system rules in force refuse, errno set; one they hang
// never returns.
bool refusedByTheRules() {
    while (rulesInForce().positionedWritesHang) ::pause();
    const int error = rulesInForce().pwriteError;
    if (error != 0) errno = error;
    return error != 0;
}

template <typename Offset>
using LibraryWrite = ssize_t (*)(int, const void*, size_t, Offset);

template <typename Offset>
LibraryWrite<Offset> libraryWrite(const char* name) {
    return reinterpret_cast<LibraryWrite<Offset>>(dlsym(RTLD_NEXT, name));
}

// The C library's write, once the watched file's count and the rules in
// force have had their say.
template <typename Offset>
ssize_t positionedWrite(LibraryWrite<Offset> library, int fd, const void* data, size_t n,
                        Offset offset) {
    countWriteCall(fd);
    holdIfHung("pwrite", fd);
    if (refusedByTheRules()) return -1;
    return library(fd, data, n, offset);
}

}  // namespace

// These take the C library's place in the test program (and a sanitizer
// runtime's, which only checks the buffer before calling the library), and
// keep to the file-system rules in force (a full drive refuses the write).
extern "C" ssize_t pwrite(int fd, const void* data, size_t n, off_t offset) {
    static const auto library = libraryWrite<off_t>("pwrite");
    return positionedWrite(library, fd, data, n, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* data, size_t n, off64_t offset) {
    static const auto library = libraryWrite<off64_t>("pwrite64");
    return positionedWrite(library, fd, data, n, offset);
}

// Refused only for a regular file: the test program's own output goes on.
extern "C" ssize_t write(int fd, const void* data, size_t n) {
    static const auto library =
        reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
    holdIfHung("write", fd);
    const int error = rulesInForce().writeError;
    struct stat info {};
    if (error != 0 && ::syscall(SYS_fstat, fd, &info) == 0 && S_ISREG(info.st_mode)) {
        errno = error;
        return -1;
    }
    return library(fd, data, n);
}

int failingOpensLeft() { return opensToFail.load(); }

extern "C" int fdatasync(int fd) {
    holdIfHung("fdatasync", fd);
    if (failsToFlush("fdatasync", fd)) return -1;
    if (rulesInForce().fsyncError != 0) {
        errno = rulesInForce().fsyncError;
        return -1;
    }
    return toldFlushed("fdatasync", fd, static_cast<int>(::syscall(SYS_fdatasync, fd)));
}

extern "C" int link(const char* from, const char* to) noexcept {
    return linkat(AT_FDCWD, from, AT_FDCWD, to, 0);
}

extern "C" int mkdir(const char* path, mode_t mode) noexcept {
    holdIfHung("mkdir", path);
    if (rulesInForce().mkdirError != 0) {
        errno = rulesInForce().mkdirError;
        return -1;
    }
    const std::uintmax_t needs = rulesInForce().mkdirNeedsBytes;
    if (needs > 0) {
        std::string parent(path);
        const auto slash = parent.rfind('/');
        parent =
            slash == std::string::npos ? "." : parent.substr(0, std::max<std::size_t>(slash, 1));
        struct statvfs disk {};
        if (::statvfs(parent.c_str(), &disk) == 0 &&
            static_cast<std::uintmax_t>(disk.f_bavail) * disk.f_frsize < needs) {
            errno = ENOSPC;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_mkdirat, AT_FDCWD, path, mode));
}

extern "C" int unlink(const char* path) noexcept {
    holdIfHung("unlink", path);
    if (failsToRemove(path)) return -1;
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, 0));
}

extern "C" int rmdir(const char* path) noexcept {
    holdIfHung("rmdir", path);
    return static_cast<int>(::syscall(SYS_unlinkat, AT_FDCWD, path, AT_REMOVEDIR));
}

// Through the sanitizer's own where one is linked in (ThreadSanitizer
// follows each descriptor from its open to its close), else the C
// library's.
extern "C" int __interceptor_close(int fd) __attribute__((weak));

extern "C" int close(int fd) {
    static const auto library = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "close"));
    holdIfHung("close", fd);
    const bool fails = failsToFlush("close", fd);
    const int error = errno;
    const int closed = __interceptor_close != nullptr ? __interceptor_close(fd) : library(fd);
    if (!fails) return closed;
    errno = error;
    return -1;
}

// The C library's own, which calls neither of the two above through their
// names.
extern "C" int remove(const char* path) noexcept {
    static const auto library = reinterpret_cast<int (*)(const char*)>(dlsym(RTLD_NEXT, "remove"));
    holdIfHung("remove", path);
    if (failsToRemove(path)) return -1;
    return library(path);
}

extern "C" int statvfs(const char* path, struct statvfs* disk) noexcept {
    static const auto library =
        reinterpret_cast<int (*)(const char*, struct statvfs*)>(dlsym(RTLD_NEXT, "statvfs"));
    holdIfHung("statvfs", path);
    return library(path, disk);
}

extern "C" DIR* opendir(const char* path) {
    static const auto library =
        reinterpret_cast<DIR* (*)(const char*)>(dlsym(RTLD_NEXT, "opendir"));
    holdIfHung("opendir", path);
    return library(path);
}
