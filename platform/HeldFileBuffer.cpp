/*
 * Feeds a standard input stream from an open file. The get area points straight into bytes lent by
 * `pieces`, and areaAt is the file offset of its first byte, so the reading place is areaAt plus
 * the distance read into the area. Reads ask for bytes at that place; seeks go through moveTo,
 * which shifts within the area or empties it.
 */
#include "platform/HeldFileBuffer.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/FileReads.h"
#include "platform/FileWrites.h"

namespace platform {

HeldFileBuffer::HeldFileBuffer(std::filesystem::path path)
    : path(std::move(path)), fd(openForReading(this->path)) {}

HeldFileBuffer::~HeldFileBuffer() {
    if (fd >= 0) closeFile(fd, path);
}

HeldFileBuffer::int_type HeldFileBuffer::underflow() {
    // Taken before areaAt and the area change, since it is worked out from both. An empty span
    // leaves an empty area at the same offset.
    const long long at = position();
    const std::span<char> bytes = pieces.from(fd, path, at);
    areaAt = at;
    setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
    return bytes.empty() ? traits_type::eof() : traits_type::to_int_type(bytes.front());
}

// A read of a piece or more crosses once, into the caller's bytes.
std::streamsize HeldFileBuffer::xsgetn(char* out, std::streamsize count) {
    const std::streamsize held = std::min<std::streamsize>(count, egptr() - gptr());
    std::copy_n(gptr(), held, out);
    gbump(static_cast<int>(held));
    const std::streamsize rest = count - held;
    // A rest shorter than a piece goes through the area: asked for 10 with 4 held, 4 are copied
    // above and the base class gets the other 6 by way of underflow.
    if (rest < static_cast<std::streamsize>(FilePieces::kPieceBytes))
        return held + std::streambuf::xsgetn(out + held, rest);
    // The area is used up here, so this is the offset of its end. Only the bytes that arrived move
    // the reading place.
    const long long at = position();
    const std::size_t got = pieces.read(fd, path, at, out + held, static_cast<std::size_t>(rest));
    moveTo(at + static_cast<long long>(got));
    return held + static_cast<std::streamsize>(got);
}

HeldFileBuffer::pos_type HeldFileBuffer::seekoff(off_type offset, std::ios_base::seekdir from,
                                                 std::ios_base::openmode which) {
    const pos_type failed(off_type(-1));
    if ((which & std::ios_base::in) == 0 || fd < 0) return failed;
    long long base = 0;
    if (from == std::ios_base::cur) base = position();
    if (from == std::ios_base::end) {
        const std::optional<OpenFileLook> look = lookAtOpenFile(fd, path);
        if (!look) return failed;
        base = look->size;
    }
    const long long target = base + offset;
    // From place 50, an offset of -60 gives -10 and is refused with nothing moved; a target beyond
    // the file's end is let through.
    if (target < 0) return failed;
    moveTo(target);
    return pos_type(target);
}

HeldFileBuffer::pos_type HeldFileBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

long long HeldFileBuffer::position() const { return areaAt + (gptr() - eback()); }

// Inside the bytes at hand only the reading place moves; elsewhere the next
// read asks the pieces.
void HeldFileBuffer::moveTo(long long offset) {
    const long long areaEnd = areaAt + (egptr() - eback());
    // The end counts as inside: with areaAt 1000 and 200 bytes, 1200 leaves nothing to read in the
    // area, and the next read underflows from 1200.
    if (eback() != nullptr && offset >= areaAt && offset <= areaEnd) {
        setg(eback(), eback() + (offset - areaAt), egptr());
        return;
    }
    setg(nullptr, nullptr, nullptr);
    areaAt = offset;
}

}  // namespace platform
