/*
 * Attaches an owned buffer to an input stream after the base, built first, started without one.
 */
#include "platform/files/HeldFileStream.h"

namespace platform {

HeldFileStream::HeldFileStream(const std::filesystem::path& path)
    : std::istream(nullptr), buffer(path) {
    rdbuf(&buffer);
    // rdbuf() clears the stream's state, so failbit is set after it.
    if (!buffer.isOpen()) setstate(std::ios_base::failbit);
}

void HeldFileStream::throwRefusal() const { buffer.throwRefusal(); }

}  // namespace platform
