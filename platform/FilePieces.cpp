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
    const std::size_t count = std::min(size, piece.size() - std::min(start, piece.size()));
    std::copy_n(piece.begin() + static_cast<std::ptrdiff_t>(start), count, static_cast<char*>(out));
    return count;
}

std::span<char> FilePieces::from(int fd, const std::filesystem::path& path, long long offset) {
    if (offset < 0) return {};
    if (!holds(offset, 1)) load(fd, path, offset, 1);
    const std::size_t start = std::min(static_cast<std::size_t>(offset - pieceAt), piece.size());
    return std::span<char>(piece).subspan(start);
}

void FilePieces::forget() { piece.clear(); }

// A piece cut short by the file's end holds only what the file held: a read
// past it asks the file again, which may have grown.
bool FilePieces::holds(long long offset, std::size_t size) const {
    return writesWhenRead == fileWritesMade() && offset >= pieceAt &&
           offset + static_cast<long long>(size) <= pieceAt + static_cast<long long>(piece.size());
}

// The piece starts on a multiple of its size, so that a walk backwards or
// reads around one place find their bytes in it too; one that would end
// inside the range asked for is made long enough to hold it.
void FilePieces::load(int fd, const std::filesystem::path& path, long long offset,
                      std::size_t size) {
    piece.clear();
    const long long start = offset - offset % static_cast<long long>(kPieceBytes);
    const auto length = std::max(kPieceBytes, static_cast<std::size_t>(offset - start) + size);
    writesWhenRead = fileWritesMade();
    piece = readBytesAt(fd, path, start, length);
    pieceAt = start;
}

}  // namespace platform
