#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Makes this process see its files as some disks keep them, for the code
// under test and for every child it forks afterwards: hard links refused as
// FAT and exFAT refuse them (EPERM), or made as mounts that keep files by
// their path make them (sshfs and other FUSE file systems: the new name is a
// file of its own, with another inode); flock refused (ENOLCK, a mount
// without locks) or bound as NFS binds it (an exclusive lock refused with
// EBADF on a descriptor open for reading only); fchmod refused (ENOSYS, a
// FUSE FAT mount); fsync failing with an error of the test's choice (ENOSPC
// for a full drive), and so positioned writes (pwrite: the files written in
// place, as recordings are); mkdir failing with ENOSPC while the drive has
// less than a given room free (ext4 needs a block for a new folder), or
// always with an error of the test's choice; new files whose name begins
// with a given text refused (ENOSPC); and what a network folder that keeps
// what it found of a name does (sshfs keeps it for up to 20 s): the length
// and date a file was first found with are given again for the next
// `cachedLooks` looks at its name (lstat), by fstat of it too, and reads of
// it stop at that length (a file replaced by a longer one is read cut
// short); and node numbers kept by name, as sshfs gives them: a name looked
// at (lstat) and a file open by that name (fstat, also once the name is
// removed or replaced) give the node number the name was first found with,
// and a rename takes the number along, so a file put in the place of
// another by another computer seems to be the same file; positioned writes
// that hang for good, as on a network folder that stopped answering;
// fdatasync failing as fsync does; one chosen call among the
// sync_file_range(), fsync(), fdatasync() and close() of some files
// failing, as a disk that failed to write their data at writeback tells it;
// reads seen, held up or failed by the test; the reads of a file of a given
// name failing with an error of the test's choice from a given offset on,
// as a disk's bad block or a share that dropped its connection fails them
// (a read that begins before it is cut short there, the next one fails);
// reads from memory (preadv2,
// RWF_NOWAIT) that answer none from a given offset on, as kernels 5.9 and
// 5.10 answer where a byte is not in memory; the next opens of a file of a
// given name failing with an error of the test's choice (EIO, ENOTCONN: a
// network folder reconnecting), then opening again; the looks at a file
// of a given name failing; and the removals of files of given names, and
// the renames onto them, failing. The test program's own link(), linkat(),
// flock(), fchmod(), fsync(), fdatasync(), sync_file_range(), pwrite(),
// mkdir(), open(), stat(), lstat(), fstat(), rename(), pread(), read(),
// preadv2() and write() stand in for the C library's and keep to the rules
// in force (fopen(), and so the opens of C++ file streams, only to the
// failing opens); outside a scope they do what the kernel does. So do its
// close() (which keeps to the failing flush), opendir(), remove(), rmdir(),
// statvfs() and unlink(), which only a folder that hangs (HungFolder) holds
// up, and the failing changes fail (remove(), unlink() and rename()): on a
// network file system a close is a request to the server too.
//
// A program started by a test (not forked) is made to see such a disk by
// tests/support/RefusedCalls.h instead, which has the kernel refuse a call.
enum class LockRule { Kernel, Refused, Nfs };
enum class LinkRule { Kernel, Refused, NewFile };

struct FileSystemRules {
    LinkRule links = LinkRule::Kernel;
    LockRule locks = LockRule::Kernel;
    bool permissionBits = true;
    int fsyncError = 0;
    int pwriteError = 0;
    std::uintmax_t mkdirNeedsBytes = 0;
    int mkdirError = 0;
    std::string refusedNewFiles = {};
    int cachedLooks = 0;
    bool nodeNumbersByName = false;
    bool positionedWritesHang = false;
    struct FailingOpens {
        std::string name;  // a file name, without its folder
        int error = 0;
        int count = 0;
    } failingOpens = {};
    // Called with the path of each stat(), before it is made: a test acts at
    // the moment a path is looked at.
    std::function<void(const char* path)> onStat = {};
    // Called with the name of the file of each pread() and its offset,
    // before it is made: a test sees where a read is made, holds it up, or
    // fails it with the error number it answers (0: read).
    std::function<int(const std::string& name, off_t offset)> onPread = {};
    // Reads of the file of that name (without its folder), by pread(),
    // read() (the C++ file streams') and preadv2(), failing with `error`
    // from the offset `from` on. The C library's own streams (fread) read
    // by calls of its own, which keep to no rule.
    struct FailingReads {
        std::string name;
        int error = 0;
        off_t from = 0;
    } failingReads = {};
    // Reads of the file of that name from memory (preadv2 with RWF_NOWAIT)
    // answering none, as at the file's end, from the offset `from` on (one
    // that begins before it cut short there).
    struct MemoryReadsEnding {
        std::string name;
        off_t from = 0;
    } memoryReadsEnding = {};
    // write() to a regular file failing with this error (ENOSPC for a full
    // drive: the streams of files saved whole); pipes and terminals go on.
    int writeError = 0;
    // stat() and lstat() of a file of this name (without its folder)
    // failing with this error, as a network folder may fail a look at a
    // name while its opens and reads go on.
    struct FailingLooks {
        std::string name;
        int error = 0;
    } failingLooks = {};
    // Data a disk failed to write at writeback, as a thin disk, a USB stick
    // or a network folder with no room under it tells it: of the calls
    // `call` ("sync_file_range", "fsync", "fdatasync" or "close") on the
    // files whose name (without its folder) begins with `name`, the `nth`
    // (1: the first) answers `error`, once, as the kernel tells a writeback
    // error once to each open file; the others answer as the disk does. A
    // close that fails closes its descriptor all the same.
    struct FailingFlush {
        std::string name;
        std::string call;
        int error = 0;
        int nth = 1;
    } failingFlush = {};
    // unlink() and remove() of a file of one of the names `removed`
    // (without its folder), and rename() onto one of the names `replaced` (a
    // file saved whole in its place), failing with `error`, as a disk's
    // error or a network folder that dropped its connection fails them.
    struct FailingChanges {
        std::vector<std::string> removed;
        std::vector<std::string> replaced;
        int error = 0;
    } failingChanges = {};
    // Called after each flush and each rename that succeeded, with the call
    // ("sync_file_range", "fsync", "fdatasync" or "rename"), the absolute
    // name of the file or folder flushed or of the new name, and a rename's
    // old name (empty for a flush): a test sees in what order files and
    // their names reach the disk. It must make none of the calls above.
    std::function<void(std::string_view call, const std::string& path, const std::string& from)>
        onDiskOrder = {};
};

// How many calls of the failing flush of the rules in force were made so far.
int failingFlushCalls();

// How many of the failing opens the rules in force set have not failed yet.
int failingOpensLeft();

class ScopedFileSystemRules {
public:
    explicit ScopedFileSystemRules(FileSystemRules rules);
    ~ScopedFileSystemRules();
    ScopedFileSystemRules(const ScopedFileSystemRules&) = delete;
    ScopedFileSystemRules& operator=(const ScopedFileSystemRules&) = delete;

private:
    FileSystemRules before;
};

// A folder whose server stopped answering, as a network mount whose
// connection stopped does it: for the object's life, every call above on a
// path under `folder` (the folder itself too), or on a descriptor opened
// there, is held inside the call until the server answers again. The thread
// that made the object (the window's, which must never wait on the folder)
// is not held, so that a test fails rather than hang: its calls there are
// made at once and named in windowsCalls(). The object's end answers too, so
// that no thread stays held; a held call then goes on as the kernel makes it
// (a write the server receives late still lands).
class HungFolder {
public:
    explicit HungFolder(const std::filesystem::path& folder);
    // A server that stops answering at given calls: only the calls under
    // `folder` that `held` picks (given the call's name, "stat", and its
    // path, absolute and normal) are held, and named when the thread that
    // made the object makes them. `held` must make none of the calls above.
    HungFolder(const std::filesystem::path& folder,
               std::function<bool(std::string_view call, const std::filesystem::path& path)> held);
    ~HungFolder();
    HungFolder(const HungFolder&) = delete;
    HungFolder& operator=(const HungFolder&) = delete;

    // The server answers again: every call held goes on, and later calls
    // are made at once.
    void answer();
    // How many calls were held so far.
    int callsHeld() const;
    // The calls of the thread that made the object that reached the folder
    // while it hung, each as its name and its path ("stat /db/STUDIES").
    std::vector<std::string> windowsCalls() const;

    struct State;

private:
    std::shared_ptr<State> state;
};
