#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>

// The one door of every write into a file or folder: each system call below
// that writes is preceded by heldFolders::checkBeforeWriting of what it
// writes (WriteChecks.h), so that nothing lands in a folder this process held
// and holds no more, not even on resuming from a stop in the middle. Outside
// every held folder the check costs a comparison of names. Whole files are
// saved by AtomicFile.h, which passes the same door.
//
// Each call below that may write more than once (writeAt, writeOn, copyFile,
// createFolders) is one operation of the door (WriteOperation.h), joining
// one in force: a folder out of reach is waited for once in it.
//
// A call that fails under a held folder looks at the folder on the disk
// (heldFolders::checkAfterFailure) and asks the hold at once: when it is
// lost, EFolderNotHeld is thrown instead of the system's error, so that the
// loss (a drive pulled out, the folder taken over) is told as such.
namespace platform {

// Throws ESystemCallError(text, call, error, path), or EFolderNotHeld when
// `path` lies in a folder this process holds no more.
[[noreturn]] void failWriting(const std::string& text, const char* call, int error,
                              const std::filesystem::path& path);

// How a file is opened to be written.
enum class Opening {
    Existing,       // as it is, to update it
    CreateOrEmpty,  // made anew or emptied
    CreateNew       // made anew only: fails with EEXIST when the name is taken
};

// Opens `path` for reading and writing (close-on-exec, never through a
// symbolic link for CreateNew); the descriptor, or -1 with errno set. A new
// file gets `mode` before the umask. Every opening is confirmed as a write
// is, so that a program that lost its folder opens nothing there for
// writing; one that may create a name as a creation is (checkBeforeCreating).
int openForWriting(const std::filesystem::path& path, Opening how, mode_t mode = 0666);

// Writes all `size` bytes at `offset` of the file open as `fd` under `path`,
// in chunks of at most 1 MiB, each confirmed; throws "error writing file:
// <path>" (through failWriting; some bytes may have been written).
void writeAt(int fd, const std::filesystem::path& path, long long offset, const void* data,
             std::size_t size);
// The same where the file's position is, as write() writes (a stream).
void writeOn(int fd, const std::filesystem::path& path, const void* data, std::size_t size);

// Cuts or extends the open file, or the file named, to `length` bytes.
std::error_code truncateOpenFile(int fd, const std::filesystem::path& path, long long length);
std::error_code truncateFile(const std::filesystem::path& path, long long length);

// Sets the permission bits of the open file.
std::error_code changeMode(int fd, const std::filesystem::path& path, mode_t mode);

// Copies `from` into `to`, made anew or emptied, with `from`'s permission
// bits for a new file; chunk by chunk, each confirmed, then flushed to the
// disk (flushFile) and closed: a copy returns only once its bytes are on the
// disk. A copy that fails (a flush step too) removes what it wrote and
// throws "error copying file: <from>" (call "copy", path `to`), through
// failWriting. The name `to` reaches the disk with its folder's flush
// (flushFolder), the caller's once its names are in place.
void copyFile(const std::filesystem::path& from, const std::filesystem::path& to);

// How many writes and cuts of files this process has made through the
// platform, each counted once its bytes have landed (or it failed): bytes
// read after a look at the count are no older than the file as of the look,
// and may be no longer what the file holds once it changed.
unsigned long long fileWritesMade();

// Flushes the file open as `fd` under `path` to the disk (fsync). The
// `written` bytes from its start, when the caller knows them, are first
// written out piece by piece, the windows kept painted between pieces
// (BusyWindow.h): a large file written just now keeps a single fsync as long
// as the disk takes to write it all. The bytes flushed are the same. The
// error of the first step that fails, none when every step succeeded: a
// file whose bytes did not all reach the disk is never told flushed.
std::error_code flushFile(int fd, const std::filesystem::path& path,
                          unsigned long long written = 0);
// The same for the file named `path`, all its bytes: a file written
// through a descriptor closed since.
std::error_code flushWrittenFile(const std::filesystem::path& path);
// Flushes the folder's entries to the disk (fsync of the folder): a name
// made, renamed or removed there survives a crash only then. The error, none
// when it was flushed.
std::error_code flushFolder(const std::filesystem::path& folder);
// The same after a rename or a link that put a file in place: it is there
// for every reader by then, and a change told failed would have its caller
// take the old file for the one there. A flush that fails is logged.
void flushFolderOfReplaced(const std::filesystem::path& folder);
// Closes `fd`, a file open under `path`; never throws (a close on every way
// out). Under a held folder, the window's thread has it made elsewhere
// (HeldCalls.h): one that does not return within the bound is left there,
// and fails with ETIMEDOUT.
int closeFile(int fd, const std::filesystem::path& path) noexcept;

// Puts the finished file `from` in place as `to`: replacing what `to` names,
// or, by a link, only when `to` names nothing (EEXIST then).
std::error_code renameFile(const std::filesystem::path& from, const std::filesystem::path& to);
std::error_code linkFile(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes an empty folder; a folder with anything in it stays (ENOTEMPTY).
std::error_code removeFolder(const std::filesystem::path& folder);
// The same as tidying after a change that is complete without it: a held
// folder that does not answer (EFolderUnreachable) keeps it, and the
// change is not failed for that.
void tidyEmptyFolder(const std::filesystem::path& folder);

// Makes the folder and every missing folder above it, each confirmed; true
// when it exists afterwards. Only for folders outside a database folder: one
// inside it uses createFolder (Folders.h), which never makes its parents.
bool createFolders(const std::filesystem::path& folder);

}  // namespace platform
