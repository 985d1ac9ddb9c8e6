#include "platform/FilePieces.h"

#include <algorithm>

#include "platform/FileReads.h"
#include "platform/FileWrites.h"
#include "platform/HeldCalls.h"

namespace platform {

std::size_t FilePieces::read(int fd, const std::filesystem::path& path, long long offset, void* out,
                             std::size_t size) {
    if (!heldCalls::routed(path) || size >= kPieceBytes || offset < 0)
        return readAt(fd, path, offset, out, size);
    if (!holds(offset, size)) load(fd, path, offset, size);
    const std::size_t start = static_cast<std::size_t>(offset - pieceAt);
    const std::size_t count = std::min(size, held - std::min(start, held));
    std::copy_n(piece->begin() + static_cast<std::ptrdiff_t>(start), count,
                static_cast<char*>(out));
    return count;
}

std::span<char> FilePieces::from(int fd, const std::filesystem::path& path, long long offset) {
    if (offset < 0) return {};
    if (!holds(offset, 1)) load(fd, path, offset, 1);
    const std::size_t start = std::min(static_cast<std::size_t>(offset - pieceAt), held);
    return std::span<char>(piece->data() + start, held - start);
}

void FilePieces::forget() { held = 0; }

// A piece cut short by the file's end holds only what the file held: a read
// past it asks the file again, which may have grown.
bool FilePieces::holds(long long offset, std::size_t size) const {
    return writesWhenRead == fileWritesMade() && offset >= pieceAt &&
           offset + static_cast<long long>(size) <= pieceAt + static_cast<long long>(held);
}

// Pieces start and end on multiples of their size, so that a walk backwards
// or reads around one place find their bytes in one too; a read across the
// end of one is made with the next, so that the reads after it find theirs.
// The bytes held from the read's piece on are kept, not read again, so that
// a walk forward reads each byte of the file once.
void FilePieces::load(int fd, const std::filesystem::path& path, long long offset,
                      std::size_t size) {
    const auto pieceBytes = static_cast<long long>(kPieceBytes);
    const long long start = offset - offset % pieceBytes;
    const long long end = offset + static_cast<long long>(size);
    const long long length =
        std::max(pieceBytes, ((end - start + pieceBytes - 1) / pieceBytes) * pieceBytes);
    const std::size_t kept = keepFrom(start);
    held = 0;
    if (!piece) piece = std::make_shared<std::vector<char>>();
    writesWhenRead = fileWritesMade();
    pieceAt = start;
    try {
        held = kept + readInto(fd, path, start + static_cast<long long>(kept),
                               static_cast<std::size_t>(length) - kept, piece, kept);
    } catch (...) {
        piece.reset();  // left to the abandoned read, which may still be writing into it
        throw;
    }
}

// Moves the bytes held from `start` on to the front of the piece: how many
// (none when they are no longer what the file holds).
std::size_t FilePieces::keepFrom(long long start) {
    if (held == 0 || writesWhenRead != fileWritesMade() || start < pieceAt ||
        start >= pieceAt + static_cast<long long>(held))
        return 0;
    const auto from = static_cast<std::ptrdiff_t>(start - pieceAt);
    std::copy(piece->begin() + from, piece->begin() + static_cast<std::ptrdiff_t>(held),
              piece->begin());
    return held - static_cast<std::size_t>(from);
}

}  // namespace platform
