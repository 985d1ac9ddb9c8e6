#include "platform/files/HeldFileStream.h"

namespace platform {

HeldFileStream::HeldFileStream(const std::filesystem::path& path)
    : std::istream(nullptr), buffer(path) {
    rdbuf(&buffer);
    buffer.readFor(*this);
    if (!buffer.isOpen()) setstate(std::ios_base::failbit);
    // The stream's calls catch what its buffer throws and set badbit; with
    // badbit among its exceptions they throw it again as it was, but for a
    // read that failed (HeldFileBuffer::readFor).
    exceptions(std::ios_base::badbit);
}

}  // namespace platform
