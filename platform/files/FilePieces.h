#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <thread>
#include <vector>

#include "platform/files/UnfilledAllocator.h"

namespace platform {

class ReadAhead;

// The reads of one open file made for a thread whose calls on its folder cross to the door's thread
// (HeldCalls.h): a crossing costs tens of microseconds, and more on a busy machine, so a small read
// is made as the read of the whole piece of kPieceBytes that holds it, and the reads that follow
// inside that piece take their bytes from memory; one of kOwnReadBytes or more crosses once,
// straight into its caller's bytes. The last few pieces read are kept, so that a search that
// bisects a file again and again near one place (a beat list's) finds the pieces its probes fell in
// before; a piece that a walk forward runs past is read on twice as long as the piece before it,
// up to kLongestPiece, so that a walk through a big file crosses a few times, not once every piece,
// and the door's thread reads the walk's next piece meanwhile (ReadAhead.h: one piece more, kept
// besides). What the pieces and the read on keep takes at most kKeptBytes of memory between reads
// (by what is allocated, not only what is read): a piece cut short by the file's end takes what it
// holds, and a walk's pieces, made longer for the next step, are cut to what they hold once it
// ends. A read that runs on past the file's end is no walk: it asks the file again, which may have
// grown, and nothing is read on. A piece is read again once any file was written or cut through the
// platform (FileWrites.h), so a read never gives bytes older than the program's last write. A read
// made while another one waits for the door (by what the wait runs then) may read through the same
// pieces: each gives its own bytes. Under a folder on a local disk's file system, bytes the system
// holds in memory are read where they are asked, straight into the caller's bytes or into a piece,
// and nothing is read on (readFromMemory, MemoryReads.h): only those it would read from the disk
// cross. For one thread; movable.
class FilePieces {
public:
    // Small, since a search's probes each keep the piece they fell in; a
    // walk's pieces grow to kLongestPiece. One open file keeps a megabyte
    // at most, where a study keeps several open for hours.
    static constexpr std::size_t kPieceBytes = 16 * 1024;
    // A network file system's usual read.
    static constexpr std::size_t kOwnReadBytes = 64 * 1024;
    static constexpr std::size_t kLongestPiece = 32 * kPieceBytes;
    static constexpr std::size_t kKeptBytes = 64 * kPieceBytes;

    // Up to `size` bytes at `offset` of the file open as `fd` under `path`,
    // as platform::readAt reads them (how many the file held there), from the
    // piece that holds them where the calling thread's calls are routed, and
    // straight from the file elsewhere. A read the door refuses throws its
    // refusal (EFolderRefused), and one that fails its failure
    // (ESystemCallError, as platform::readAt), keeping no piece: a piece
    // cut short is cut by the file's end only.
    std::size_t read(int fd, const std::filesystem::path& path, long long offset, void* out,
                     std::size_t size);
    // The bytes the file holds from `offset` to the end of the piece that
    // holds `offset` (none past the file's end); valid until the next call.
    // Throws as `read` does.
    std::span<char> from(int fd, const std::filesystem::path& path, long long offset);
    // The next read reads the file again (after a write through this file).
    void forget();

private:
    // Bytes of the file from `at` on, `held` of them read, shared with the
    // read through the door that fills them (DoorReads.h: readThroughDoor).
    struct Piece {
        std::shared_ptr<ReadBytes> bytes;
        std::size_t held = 0;
        long long at = 0;
        unsigned long long writesWhenRead = 0;
        // The read was cut short by the file's end.
        bool endsFile = false;
        bool holds(long long offset, std::size_t size) const;
        bool runsOnPast(long long offset, std::size_t size) const;
    };
    // What the door's thread read on after the last step of a walk, asked
    // for when the program had made `writes` writes.
    struct Walk {
        std::shared_ptr<ReadAhead> ahead;
        unsigned long long writes = 0;
    };

    bool routed(const std::filesystem::path& path);
    // Whether the file's bytes in memory are read without crossing
    // (heldFolders::readsFromMemory), as of `routing`.
    bool fromMemory(const std::filesystem::path& path);
    Piece& pieceFor(int fd, const std::filesystem::path& path, long long offset, std::size_t size);
    // `walkingOn`: the piece a walk forward runs past, whose next stretch
    // the door's thread reads on.
    void load(Piece& piece, int fd, const std::filesystem::path& path, long long offset,
              std::size_t size, std::size_t length, bool walkingOn);
    void keepWithin(std::size_t bytes);

    // The most recently used first.
    std::vector<Piece> pieces;
    Walk walk;
    // Whether the reads of `thread` cross, as of heldCalls::routingChanges.
    struct Routing {
        unsigned long long changes = ~0ULL;
        std::thread::id thread;
        bool routed = false;
        bool fromMemory = false;
    } routing;
};

}  // namespace platform
