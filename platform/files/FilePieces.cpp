#include "platform/files/FilePieces.h"

#include <algorithm>

#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/DoorReads.h"
#include "platform/files/FileWrites.h"
#include "platform/files/MemoryReads.h"
#include "platform/files/ReadAhead.h"
#include "platform/files/SystemReads.h"

namespace platform {

// The piece in use and what is read on for the next one fit the bound.
static_assert(2 * FilePieces::kLongestPiece <= FilePieces::kKeptBytes);

std::size_t FilePieces::read(int fd, const std::filesystem::path& path, long long offset, void* out,
                             std::size_t size) {
    if (!routed(path)) return bytesReadOrThrown(readFromFile(fd, offset, out, size), path);
    if (size >= kOwnReadBytes || offset < 0)
        return readRouted(fd, path, offset, out, size, routing.fromMemory);
    if (routing.fromMemory)
        if (const std::optional<std::size_t> got = readFromMemory(fd, offset, out, size))
            return *got;
    const Piece& piece = pieceFor(fd, path, offset, size);
    const std::size_t start = std::min(static_cast<std::size_t>(offset - piece.at), piece.held);
    const std::size_t count = std::min(size, piece.held - start);
    std::copy_n(piece.bytes->data() + start, count, static_cast<char*>(out));
    return count;
}

std::span<char> FilePieces::from(int fd, const std::filesystem::path& path, long long offset) {
    if (offset < 0) return {};
    const Piece& piece = pieceFor(fd, path, offset, 1);
    const std::size_t start = std::min(static_cast<std::size_t>(offset - piece.at), piece.held);
    return std::span<char>(piece.bytes->data() + start, piece.held - start);
}

// Asked again only where the routing changed, or another thread reads:
// a look at the held folders compares names, which costs more than copying
// a record of a few kilobytes. An answer out of date costs time only: the
// calls below ask again before they cross, or not.
bool FilePieces::routed(const std::filesystem::path& path) {
    const unsigned long long changes = heldCalls::routingChanges();
    if (routing.changes != changes || routing.thread != std::this_thread::get_id()) {
        routing.routed = heldCalls::routed(path);
        routing.fromMemory = routing.routed && heldFolders::readsFromMemory(path);
        routing.changes = changes;
        routing.thread = std::this_thread::get_id();
    }
    return routing.routed;
}

bool FilePieces::fromMemory(const std::filesystem::path& path) {
    return routed(path) && routing.fromMemory;
}

void FilePieces::forget() {
    pieces.clear();
    walk = {};
}

// A piece cut short by the file's end holds only what the file held: a read
// past it asks the file again, which may have grown.
bool FilePieces::Piece::holds(long long offset, std::size_t size) const {
    return offset >= at &&
           offset + static_cast<long long>(size) <= at + static_cast<long long>(held);
}

// A read that starts inside the piece, or where it ends, and goes on past
// its end: the next step of a walk forward, or a read on past the file's
// end where the piece ends the file.
bool FilePieces::Piece::runsOnPast(long long offset, std::size_t size) const {
    const long long end = at + static_cast<long long>(held);
    return held > 0 && offset >= at && offset <= end && offset + static_cast<long long>(size) > end;
}

// The piece that holds the bytes, first in the list from now on: one kept,
// the one a read runs on past read on further, or a new one. The piece
// read is out of the list while the door reads it: a read made during the
// wait may keep, reorder or drop the pieces as it likes.
FilePieces::Piece& FilePieces::pieceFor(int fd, const std::filesystem::path& path, long long offset,
                                        std::size_t size) {
    const unsigned long long writes = fileWritesMade();
    std::erase_if(pieces, [writes](const Piece& piece) { return piece.writesWhenRead != writes; });
    auto found = std::find_if(pieces.begin(), pieces.end(),
                              [&](const Piece& piece) { return piece.holds(offset, size); });
    if (found != pieces.end()) {
        std::rotate(pieces.begin(), found, found + 1);
        return pieces.front();
    }
    found = std::find_if(pieces.begin(), pieces.end(),
                         [&](const Piece& piece) { return piece.runsOnPast(offset, size); });
    Piece piece{std::make_shared<ReadBytes>()};
    std::size_t length = kPieceBytes;
    bool walkingOn = false;
    if (found != pieces.end()) {
        walkingOn = !found->endsFile;
        if (walkingOn) length = std::min(kLongestPiece, 2 * found->held);
        piece = std::move(*found);
        pieces.erase(found);
    }
    // A refused read throws here: its bytes are left to the abandoned read,
    // which may still be writing into them.
    load(piece, fd, path, offset, size, length, walkingOn);
    pieces.insert(pieces.begin(), std::move(piece));
    keepWithin(kKeptBytes);
    return pieces.front();
}

// Pieces start and end on multiples of kPieceBytes, so that a walk backwards
// or reads around one place find their bytes in one too; a read across the
// end of one is made with the next, so that the reads after it find theirs.
// The bytes held from the read's piece on are kept, not read again, so that
// a walk forward reads each byte of the file once.
void FilePieces::load(Piece& piece, int fd, const std::filesystem::path& path, long long offset,
                      std::size_t size, std::size_t length, bool walkingOn) {
    const auto pieceBytes = static_cast<long long>(kPieceBytes);
    const long long start = offset - offset % pieceBytes;
    const long long end = offset + static_cast<long long>(size);
    const auto wanted =
        static_cast<std::size_t>(((end - start + pieceBytes - 1) / pieceBytes) * pieceBytes);
    length = std::max(length, wanted);
    std::size_t kept = 0;
    if (piece.held > 0 && start >= piece.at &&
        start < piece.at + static_cast<long long>(piece.held)) {
        const auto from = static_cast<std::ptrdiff_t>(start - piece.at);
        if (from > 0)
            std::copy(piece.bytes->begin() + from,
                      piece.bytes->begin() + static_cast<std::ptrdiff_t>(piece.held),
                      piece.bytes->begin());
        kept = piece.held - static_cast<std::size_t>(from);
    }
    piece.writesWhenRead = fileWritesMade();
    piece.at = start;
    // Bytes in memory are read here, and nothing is read on: the next step
    // finds its own there too.
    if (fromMemory(path)) {
        if (piece.bytes->size() < length) piece.bytes->resize(length);
        const std::optional<std::size_t> got = readFromMemory(
            fd, start + static_cast<long long>(kept), piece.bytes->data() + kept, length - kept);
        if (got) {
            piece.held = kept + *got;
            piece.endsFile = piece.held < length;
            walk = {};
            return;
        }
    }
    // Bytes read on before a write since may be older than the file.
    if (walk.ahead && walk.writes != piece.writesWhenRead) walk = {};
    // The walk's next step reads a piece twice as long, less the last piece
    // of this one, which it keeps.
    const std::size_t next = walkingOn ? std::min(kLongestPiece, 2 * length) - kPieceBytes : 0;
    if (walkingOn) {
        if (!walk.ahead)
            walk = {std::make_shared<ReadAhead>(kPieceBytes, kPieceBytes + next),
                    piece.writesWhenRead};
        // Made as long as the read on, here (ReadAhead.h): the two are
        // exchanged.
        piece.bytes->reserve(kPieceBytes + next);
    }
    // This walk's own: a read made during the wait may end the walk, or
    // begin another.
    const Walk going = walkingOn ? walk : Walk{};
    piece.held = kept + readThroughDoor(fd, path, start + static_cast<long long>(kept),
                                        length - kept, piece.bytes, kept, going.ahead, next);
    piece.endsFile = piece.held < length;
    // A read elsewhere ends the walk, and so does the file's end: nothing
    // read on is kept for it.
    walk = piece.endsFile ? Walk{} : going;
}

// The least recently used pieces go while the pieces and the read on take
// more than `bytes`; the one in use stays. Once no walk goes on, each piece
// takes what it holds: a walk's, made longer for the next step, and one cut
// short by the file's end.
void FilePieces::keepWithin(std::size_t bytes) {
    std::size_t total = walk.ahead ? walk.ahead->bytesTaken() : 0;
    for (const Piece& piece : pieces) {
        if (!walk.ahead && piece.bytes->capacity() > piece.held) {
            piece.bytes->resize(piece.held);
            piece.bytes->shrink_to_fit();
        }
        total += piece.bytes->capacity();
    }
    while (pieces.size() > 1 && total > bytes) {
        total -= pieces.back().bytes->capacity();
        pieces.pop_back();
    }
}

}  // namespace platform
