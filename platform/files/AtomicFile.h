#pragma once

#include <sys/types.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>
#include <vector>

// Saves that never lose the old file: the content goes to a temporary file in
// the target's folder ("<target>.tmp-<pid>-XXXXXX", the pid of the writing
// process), every write is checked, the file is flushed to disk (fsync) and
// renamed over the target, and the folder is synced. On any failure the
// temporary file is removed, the old file stays as it was, and
// ESystemCallError("error writing file: <path>") is thrown, naming the call
// that failed. An existing target's permission bits are kept; a new file gets
// 0644, where the file system has permission bits (some FUSE mounts refuse
// fchmod: the file is written without). The folder must exist. Under a
// folder this process held and holds no more, nothing is written and
// EFolderNotHeld is thrown (WriteChecks.h); every system call that writes
// passes the door of FileWrites.h, and a failure under a held folder whose
// hold turns out lost is told as that loss, EFolderNotHeld too. A
// target this user may not write (read-only, another owner's; for root, one
// without any write permission) is never replaced: the save fails as above.
// Each save is one operation of the door (WriteOperation.h), joining one in
// force: while a hold cannot be read it is told within one wait, its
// cleanup asking nothing more.
namespace platform {

// Removes the temporary files that writes of processes no longer running
// left in `folder` (a process killed in the middle of a save). Only names of
// the pattern above whose pid names no live process are touched; a pid that
// was given to another process since keeps its files until that one ends.
// Returns the paths removed.
std::vector<std::filesystem::path> removeAbandonedTemporaryFiles(
    const std::filesystem::path& folder);

void writeFileAtomically(const std::filesystem::path& path, std::string_view content);

// The same save for a file that must not exist yet: it appears whole under
// its name (a hard link of the temporary file) only when no file has that
// name, and is never replaced. False, with nothing written, when one has it.
// Where the file system refuses hard links (FAT, exFAT) the name is created
// exclusively instead and written in place: for a moment it names an
// incomplete file. False too when the name no longer names the file once it
// is written (another program took away a file it judged left unfinished).
bool writeNewFileAtomically(const std::filesystem::path& path, std::string_view content);
// The same for a file its writer keeps open (to hold a lock on it): its
// descriptor (close-on-exec, open for reading and writing) is handed to
// `beforePublish` before the file appears under its name, or, without hard
// links, before any byte is written, and is then the caller's to close; -1
// when the name is taken. When `beforePublish` returns false (its lock is
// held by another, who is taking the file away) nothing more is written or
// published, the file is left as it is and -1 is returned. Where the name made by link() is another
// file than the one written (mounts that keep files by path, as sshfs does), the file is opened
// again through its name and handed to `beforePublish` in turn, so that the descriptor returned is
// the file the name names.
int writeNewFileKeptOpen(const std::filesystem::path& path, std::string_view content,
                         const std::function<bool(int)>& beforePublish);

// Whether `path` names the file open as `fd` (same device and inode): no
// other program removed or replaced it since.
bool namesOpenFile(const std::filesystem::path& path, int fd);
// The same for a file known by its device and inode.
bool namesEntry(const std::filesystem::path& path, dev_t device, ino_t inode);

// The writer gets the open temporary file (binary mode) and writes through
// stdio; a write error it leaves in the stream is caught afterwards. An
// exception thrown by the writer removes the temporary file and propagates
// unchanged.
void writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::FILE*)>& writer);

}  // namespace platform
