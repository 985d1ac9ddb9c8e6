#pragma once

#include <filesystem>
#include <istream>

#include "platform/files/HeldFileBuffer.h"

namespace platform {

// An input stream over its own HeldFileBuffer: a file under a held folder
// read for the window's thread in pieces through the door. Its state is
// failed when the file did not open. A read the door refuses throws the
// refusal (EFolderRefused) out of the stream's call, as the door's other
// calls do, instead of ending the stream as if the file ended there; a read
// that fails (EIO, a share's ENOTCONN) sets its badbit, errno its error, as
// a std::ifstream's read does.
class HeldFileStream : public std::istream {
public:
    explicit HeldFileStream(const std::filesystem::path& path);

private:
    HeldFileBuffer buffer;
};

}  // namespace platform
