#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <istream>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/OpenFiles.h"

// The one door of every open of a file for reading outside the recorder's
// memory card, the tests and the tools' own files: code above the platform
// layer reads files through these and never opens one itself, so that a
// look at the platform layer shows every file the program opens. Under a
// held folder, the window's thread has them made elsewhere (HeldCalls.h).
// A descriptor's open and the look at it are OpenFiles.h's, which the
// reads below these use too.
namespace platform {

// `path` opened to read its bytes as they are (binary). Never null: the
// stream's state tells whether the file opened, and a stream that did not
// reads nothing. A read that fails (any error but the file's end) sets its
// badbit, as a std::ifstream's. Under a held folder, the window's thread's
// stream reads the file in pieces through the door as they are read
// (HeldFileStream.h), and a read the door refuses sets its badbit too: its
// reader asks readFailed, which throws the refusal.
std::unique_ptr<std::istream> openInputFile(const std::filesystem::path& path);
// Whether a read or seek of `in`, a stream of openInputFile's, failed: its
// bad state, errno the read's error. Where the door refused it (its folder
// does not answer: nothing is known of the file), the refusal
// (EFolderRefused) is thrown instead, so that it reaches the work that read
// as the door's other refusals do. Readers ask it where they would ask
// in.bad(), once a read stopped.
bool readFailed(const std::istream& in);

// Every byte of `path`; nullopt only when no file has that name (ENOENT;
// ENOTDIR: a file where a folder of the path should be). A
// file that is there and cannot be opened or read (EACCES, EIO, a share's
// ENOTCONN; a folder: EISDIR) throws EFileUnreadable("error reading file:
// <path>", "open" or "read", errno), as does one larger than `maxBytes`
// (EFBIG, nothing read past it): a file's bytes are never given cut short,
// and a file that cannot be read is never taken for one that is not there.
std::optional<std::string> readEntireFile(
    const std::filesystem::path& path,
    std::uintmax_t maxBytes = std::numeric_limits<std::uintmax_t>::max());

// A C stream open to read, closed by its owner.
struct InputStreamCloser {
    void operator()(std::FILE* stream) const;
};
using InputStream = std::unique_ptr<std::FILE, InputStreamCloser>;

// `path` opened as a C stream to read (mode "rb"); null with errno set when
// it cannot be opened. A read that fails is the stream's error (ferror,
// errno the system's). Under a held folder, the window's thread's stream
// reads through the door as HeldFileStream does; a read the door refuses
// there is the stream's error too (errno EIO): C streams throw nothing.
InputStream openInputStream(const std::filesystem::path& path);

// Reads up to `size` bytes at `offset` of the file open as `fd` under
// `path` (pread, again after an interruption, until the end of the file):
// how many were read, fewer than `size` only at the file's end. A read that
// fails (any error but the file's end: EIO, a share's ENOTCONN or ESTALE)
// throws EFileUnreadable("error reading file: <path>", "pread", errno),
// what it read before given to no one; under a held folder whose drive was
// pulled out, the loss instead (EFolderNotHeld: bytesReadOrThrown,
// SystemReads.h), and one the door refuses its refusal. Under a held folder
// on a local disk's file system (heldFolders::readsFromMemory), bytes the
// system holds in memory are read on the calling thread (readFromMemory,
// MemoryReads.h), as fast as outside held folders; the others cross
// (DoorReads.h).
std::size_t readAt(int fd, const std::filesystem::path& path, long long offset, void* out,
                   std::size_t size);

}  // namespace platform
