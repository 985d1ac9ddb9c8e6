#pragma once

#include <filesystem>
#include <istream>

#include "platform/files/HeldFileBuffer.h"

namespace platform {

// An input stream over its own HeldFileBuffer: a file under a held folder
// read for the window's thread in pieces through the door. Its state is
// failed when the file did not open. A read that fails (EIO, a share's
// ENOTCONN) sets its badbit, errno its error, as a std::ifstream's read
// does, and so does a read the door refuses, never ending the stream as if
// the file ended there: its reader throws the refusal (EFolderRefused) once
// it sees the stream bad (platform::readFailed, FileReads.h), as the door's
// other calls throw theirs.
class HeldFileStream : public std::istream {
public:
    explicit HeldFileStream(const std::filesystem::path& path);
    // The refusal of the door that failed its last read or seek, thrown
    // again; none after a call answered since.
    void throwRefusal() const;

private:
    HeldFileBuffer buffer;
};

}  // namespace platform
