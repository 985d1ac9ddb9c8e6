#include "platform/files/HeldFileBuffer.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/FileWrites.h"
#include "platform/files/OpenFiles.h"

namespace platform {

HeldFileBuffer::HeldFileBuffer(std::filesystem::path path)
    : path(std::move(path)), fd(openForReading(this->path)) {}

HeldFileBuffer::~HeldFileBuffer() {
    if (fd >= 0) closeFile(fd, path);
}

// A stream's call catches what its buffer throws and is bad from then on;
// a std::istream throws it again only where its exceptions name badbit,
// which a HeldFileStream's do not: its reader asks for the refusal.
template <class Read>
auto HeldFileBuffer::keepingRefusal(Read read) -> decltype(read()) {
    try {
        auto result = read();
        refusal = nullptr;
        return result;
    } catch (const EFolderRefused&) {
        refusal = std::current_exception();
        throw;
    } catch (const ESystemCallError& failure) {
        refusal = nullptr;
        errno = failure.error();
        throw;
    }
}

void HeldFileBuffer::throwRefusal() const {
    if (refusal) std::rethrow_exception(refusal);
}

// The bytes at hand are the first of those a piece holds from the reading
// place on, as many as a std::ifstream keeps at hand: a write of the
// program's is read at the next refill, as there, and at the next seek or
// read of many bytes.
HeldFileBuffer::int_type HeldFileBuffer::underflow() {
    const long long at = position();
    const unsigned long long writes = fileWritesMade();
    const std::span<char> piece = keepingRefusal([&] { return pieces.from(fd, path, at); });
    const std::span<char> bytes = piece.first(std::min(piece.size(), kAreaBytes));
    areaAt = at;
    areaWrites = writes;
    setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
    return bytes.empty() ? traits_type::eof() : traits_type::to_int_type(bytes.front());
}

// The rest of a read past the bytes at hand is copied from the pieces, or
// read straight into the caller's bytes (one of a piece or more crosses
// once). The bytes at hand are let go after it: a read made during its wait
// may have changed the pieces they lie in.
std::streamsize HeldFileBuffer::xsgetn(char* out, std::streamsize count) {
    if (areaWrites != fileWritesMade()) letGoOfArea(position());
    const std::streamsize held = std::min<std::streamsize>(count, egptr() - gptr());
    std::copy_n(gptr(), held, out);
    gbump(static_cast<int>(held));
    const std::streamsize rest = count - held;
    if (rest == 0) return held;
    const long long at = position();
    const std::size_t got = keepingRefusal(
        [&] { return pieces.read(fd, path, at, out + held, static_cast<std::size_t>(rest)); });
    letGoOfArea(at + static_cast<long long>(got));
    return held + static_cast<std::streamsize>(got);
}

HeldFileBuffer::pos_type HeldFileBuffer::seekoff(off_type offset, std::ios_base::seekdir from,
                                                 std::ios_base::openmode which) {
    const pos_type failed(off_type(-1));
    if ((which & std::ios_base::in) == 0 || fd < 0) return failed;
    long long base = 0;
    if (from == std::ios_base::cur) base = position();
    if (from == std::ios_base::end) {
        const std::optional<OpenFileLook> look =
            keepingRefusal([&] { return lookAtOpenFile(fd, path); });
        if (!look) return failed;
        base = look->size;
    }
    const long long target = base + offset;
    if (target < 0) return failed;
    moveTo(target);
    return pos_type(target);
}

HeldFileBuffer::pos_type HeldFileBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

long long HeldFileBuffer::position() const { return areaAt + (gptr() - eback()); }

// Inside the bytes at hand, while no file was written since they were
// read, only the reading place moves; elsewhere the next read asks the
// pieces.
void HeldFileBuffer::moveTo(long long offset) {
    const long long areaEnd = areaAt + (egptr() - eback());
    if (eback() != nullptr && offset >= areaAt && offset <= areaEnd &&
        areaWrites == fileWritesMade()) {
        setg(eback(), eback() + (offset - areaAt), egptr());
        return;
    }
    letGoOfArea(offset);
}

void HeldFileBuffer::letGoOfArea(long long offset) {
    setg(nullptr, nullptr, nullptr);
    areaAt = offset;
}

}  // namespace platform
