#include "platform/files/FileWrites.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/BusyWindow.h"
#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/AtomicFile.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Larger than a chunk, so that a write asks the hold more than once.
const std::string kLarge((std::size_t{1} << 20) + 1, 'e');

struct Write {
    const char* name;
    std::function<void(const fs::path& folder)> write;
    // Its last confirmation asks only whether to remove its temporary file,
    // once the file is in place: lost there, the write is done and the
    // temporary file left for the folder's next holder.
    bool endsInCleanup = false;
};

void writeLargeAt(const fs::path& path, platform::Opening how = platform::Opening::CreateOrEmpty) {
    const int fd = platform::openForWriting(path, how);
    ASSERT_GE(fd, 0);
    try {
        platform::writeAt(fd, path, 0, kLarge.data(), kLarge.size());
        ::close(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
}

void throwIfFailed(std::error_code error) {
    if (error) throw std::system_error(error);
}

// Every writing the door offers, each into a folder with "source" (large),
// "kept" and an empty folder "empty" in it.
const Write kWrites[] = {
    {"chunks written in place", [](const fs::path& f) { writeLargeAt(f / "written"); }},
    {"opened to update",
     [](const fs::path& f) { writeLargeAt(f / "kept", platform::Opening::Existing); }},
    {"copy", [](const fs::path& f) { platform::copyFile(f / "source", f / "copied"); }},
    {"rename",
     [](const fs::path& f) { throwIfFailed(platform::renameFile(f / "kept", f / "k2")); }},
    {"link", [](const fs::path& f) { throwIfFailed(platform::linkFile(f / "kept", f / "k2")); }},
    {"truncate", [](const fs::path& f) { throwIfFailed(platform::truncateFile(f / "kept", 1)); }},
    {"folder removed",
     [](const fs::path& f) { throwIfFailed(platform::removeFolder(f / "empty")); }},
    {"folders made", [](const fs::path& f) { platform::createFolders(f / "a" / "b" / "c"); }},
    {"whole file", [](const fs::path& f) { platform::writeFileAtomically(f / "kept", kLarge); }},
    {"new whole file",
     [](const fs::path& f) { platform::writeNewFileAtomically(f / "new", kLarge); }, true},
    {"stream",
     [](const fs::path& f) {
         platform::writeFileAtomically(f / "kept", [](std::FILE* out) {
             for (int i = 0; i < 3; ++i) std::fwrite(kLarge.data(), 1, kLarge.size(), out);
         });
     }},
};

void prepare(const fs::path& folder) {
    fs::create_directories(folder / "empty");
    writeWholeFile(folder / "source", kLarge);
    writeWholeFile(folder / "kept", "old");
}

// Outside every held folder, each writing does its work.
TEST(FileWrites, EachWritingWritesOutsideHeldFolders) {
    for (const Write& row : kWrites) {
        SCOPED_TRACE(row.name);
        const TempFolder temp;
        prepare(temp.path());
        const auto before = folderContents(temp.path());
        EXPECT_NO_THROW(row.write(temp.path()));
        EXPECT_NE(folderContents(temp.path()), before);
    }
}

// Each writing stopped at each confirmation it asks in turn (before each
// chunk, rename, link, removal, folder, mode) while another program takes
// the folder over: refused as the loss, and nothing written after it.
TEST(FileWrites, AWritingTakenOverInTheMiddleWritesNothingAfter) {
    for (const Write& row : kWrites) {
        long confirmations = 0;
        {
            const TempFolder temp;
            prepare(temp / "database");
            LosableFolder held(temp / "database");
            row.write(temp / "database");
            confirmations = held.confirmations();
        }
        ASSERT_GT(confirmations, 0) << row.name;
        for (long stop = 0; stop < confirmations; ++stop) {
            SCOPED_TRACE(std::string(row.name) + ", taken over after " + std::to_string(stop) +
                         " of " + std::to_string(confirmations) + " confirmations");
            const TempFolder temp;
            prepare(temp / "database");
            LosableFolder held(temp / "database");
            std::map<std::string, std::string> atLoss;
            held.loseAfter(stop, [&] { atLoss = folderContents(temp / "database"); });
            bool refused = false;
            try {
                row.write(temp / "database");
            } catch (const platform::EFolderNotHeld&) {
                refused = true;
            }
            EXPECT_TRUE(refused || (row.endsInCleanup && stop == confirmations - 1));
            EXPECT_EQ(folderContents(temp / "database"), atLoss);
        }
    }
}

// A chunk refused inside one large write fails the C library's stream as a
// write error; the loss is told, not "write: Input/output error", and the
// temporary file is left for the folder's next holder.
TEST(FileWrites, ARefusalInsideOneLargeWriteIsToldAsTheLoss) {
    const TempFolder temp;
    prepare(temp / "database");
    LosableFolder held(temp / "database");
    held.loseAfter(2);
    try {
        platform::writeFileAtomically(temp / "database" / "kept", kLarge);
        ADD_FAILURE() << "no refusal";
    } catch (const platform::EFolderNotHeld& loss) {
        EXPECT_EQ(loss.loss(), platform::FolderLoss::TakenOver);
    }
    EXPECT_EQ(readWholeFile(temp / "database" / "kept"), "old");
}

// A system call that fails under a held folder asks the hold: once the hold
// is lost, the failure is told as the loss; while held, as the system's error.
TEST(FileWrites, AFailureUnderAHeldFolderAsksTheHold) {
    const TempFolder temp;
    prepare(temp / "database");
    LosableFolder held(temp / "database");
    const fs::path missing = temp / "database" / "none" / "file";
    EXPECT_THROW(platform::copyFile(temp / "database" / "source", missing), ESystemCallError);
    held.lose(platform::FolderLoss::Gone);
    EXPECT_THROW(platform::failWriting("error writing file", "write", EIO, missing),
                 platform::EFolderNotHeld);
}

}  // namespace

// A flush of many bytes written just now keeps the windows painted between
// the pieces the disk writes (an archive of a day's recording is flushed
// for a good part of a second), and says the same as a flush whole; a flush
// of a few bytes, or of bytes not counted, is one fsync and asks nothing.
TEST(FileWrites, AFlushOfManyBytesAsksForAPaintBetweenItsPieces) {
    const TempFolder temp;
    const fs::path path = temp / "archive.zip";
    const int fd = platform::openForWriting(path, platform::Opening::CreateOrEmpty);
    ASSERT_GE(fd, 0);
    const std::string piece(std::size_t{4} << 20, 'z');
    for (int at = 0; at < 3; ++at)
        platform::writeAt(fd, path, static_cast<long long>(at * piece.size()), piece.data(),
                          piece.size());
    platform::writeAt(fd, path, static_cast<long long>(3 * piece.size()), "!", 1);
    int paints = 0;
    platform::busyWindow::setPainter([&paints] { ++paints; });
    const struct {
        unsigned long long written;
        int paints;
    } cases[] = {{3 * piece.size() + 1, 4}, {piece.size(), 0}, {0, 0}};
    for (const auto& flush : cases) {
        paints = 0;
        EXPECT_FALSE(platform::flushFile(fd, path, flush.written)) << flush.written;
        EXPECT_EQ(paints, flush.paints) << flush.written;
    }
    platform::busyWindow::setPainter({});
    ::close(fd);
    EXPECT_EQ(fs::file_size(path), 3 * piece.size() + 1);
}

namespace {

// Three flush pieces and a byte more, written in place into "written" and
// flushed as a large file is: the flush's error, 0 for none.
int writeAndFlushPieces(const fs::path& folder) {
    const fs::path path = folder / "written";
    const int fd = platform::openForWriting(path, platform::Opening::CreateOrEmpty);
    const std::string piece(std::size_t{4} << 20, 'p');
    for (int at = 0; at < 3; ++at)
        platform::writeAt(fd, path, static_cast<long long>(at * piece.size()), piece.data(),
                          piece.size());
    platform::writeAt(fd, path, static_cast<long long>(3 * piece.size()), "!", 1);
    const std::error_code flushed = platform::flushFile(fd, path, 3 * piece.size() + 1);
    ::close(fd);
    return flushed.value();
}

// The error a writing threw, 0 for none.
int errorOf(const std::function<void()>& writing) {
    try {
        writing();
    } catch (const ESystemCallError& failure) {
        return failure.error();
    }
    return 0;
}

}  // namespace

// A disk that failed to write a file's data at writeback tells it once, at
// the first step that waits for it (a piece's writeback, the fsync, a
// network folder's close); the steps after it answer success. Whichever
// step it is, the writing fails with its error, and a file saved whole
// keeps its old bytes, its temporary file gone.
TEST(FileWrites, AFlushStepThatFailsFailsTheWriting) {
    struct Case {
        const char* name;
        FileSystemRules::FailingFlush failing;
        std::function<int(const fs::path& folder)> write;
        bool changesNothing;
    };
    const auto whole = [](const fs::path& f) {
        return errorOf([&f] { platform::writeFileAtomically(f / "kept", kLarge); });
    };
    // Three flush pieces.
    const auto wholeLarge = [](const fs::path& f) {
        return errorOf([&f] {
            platform::writeFileAtomically(f / "kept", std::string(std::size_t{9} << 20, 'k'));
        });
    };
    const auto wholeNew = [](const fs::path& f) {
        return errorOf([&f] { platform::writeNewFileAtomically(f / "new", kLarge); });
    };
    const auto copy = [](const fs::path& f) {
        return errorOf([&f] { platform::copyFile(f / "source", f / "copied"); });
    };
    const Case cases[] = {
        {"second piece", {"written", "sync_file_range", ENOSPC, 2}, writeAndFlushPieces, false},
        {"last piece", {"written", "sync_file_range", EIO, 4}, writeAndFlushPieces, false},
        {"fsync after the pieces", {"written", "fsync", EIO, 1}, writeAndFlushPieces, false},
        {"whole file's piece", {"kept", "sync_file_range", ENOSPC, 2}, wholeLarge, true},
        {"whole file's fsync", {"kept", "fsync", ENOSPC, 1}, whole, true},
        {"whole file's close", {"kept", "close", EIO, 1}, whole, true},
        {"new file's fsync", {"new", "fsync", ENOSPC, 1}, wholeNew, true},
        {"new file's close", {"new", "close", EIO, 1}, wholeNew, true},
        {"copy's fsync", {"copied", "fsync", EIO, 1}, copy, true},
        {"copy's close", {"copied", "close", ENOSPC, 1}, copy, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder temp;
        prepare(temp.path());
        const auto before = folderContents(temp.path());
        FileSystemRules rules;
        rules.failingFlush = c.failing;
        const ScopedFileSystemRules disk(rules);
        EXPECT_EQ(c.write(temp.path()), c.failing.error);
        EXPECT_GE(failingFlushCalls(), c.failing.nth) << "the failing step was reached";
        if (c.changesNothing) {
            EXPECT_EQ(folderContents(temp.path()), before);
        }
    }
}
