#include "platform/files/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Errors.h"
#include "platform/door/HeldFolders.h"
#include "platform/failures/DriveFull.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/LosableFolder.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnprivilegedRun.h"

using namespace platform;

namespace {

// `size` bytes that end where a page no one may read begins: a read past
// them ends the test program at once, sanitizers or not.
class GuardedBytes {
public:
    explicit GuardedBytes(std::size_t size)
        : page(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE))),
          length((size + page - 1) / page * page + page),
          mapped(
              ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)),
          size(size) {
        ::mprotect(static_cast<char*>(mapped) + length - page, page, PROT_NONE);
        std::fill_n(data(), size, 'n');
    }
    ~GuardedBytes() { ::munmap(mapped, length); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    char* data() const { return static_cast<char*>(mapped) + length - page - size; }
    std::string_view view() const { return {data(), size}; }

private:
    std::size_t page;
    std::size_t length;
    void* mapped;
    std::size_t size;
};

std::size_t entryCount(const std::filesystem::path& folder) {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                  std::filesystem::directory_iterator()));
}
}  // namespace

TEST(AtomicFile, WritesNewFileAndReplacesOld) {
    TempFolder dir;
    const auto file = dir / "STUDIES";
    writeFileAtomically(file, "first");
    EXPECT_EQ(readWholeFile(file), "first");
    writeFileAtomically(file, std::string("sec\0nd", 6));
    EXPECT_EQ(readWholeFile(file), std::string("sec\0nd", 6));
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

// A new file appears whole or not at all, and never over a file of its name
// (also a dangling link), which stays as it was; no temporary is left. Also
// on a disk without hard links, where the file kept open is locked before
// any byte is written, and on a mount whose new name is a file of its own
// (sshfs), where the file kept open is the one the name names, opened again
// through it and locked. Where link() is refused or makes a new file, the
// temporary file is handed over first. Either way the descriptor kept is the
// named file.
TEST(AtomicFile, ANewFileIsWrittenOnlyWhereNoneIs) {
    const struct {
        const char* name;
        LinkRule links;
        std::vector<std::string> seenBeforePublish;
    } disks[] = {
        {"hard links", LinkRule::Kernel, {"nothing"}},
        {"no hard links", LinkRule::Refused, {"nothing", ""}},
        {"links make a new file", LinkRule::NewFile, {"nothing", "held"}},
    };
    for (const auto& disk : disks) {
        SCOPED_TRACE(disk.name);
        const ScopedFileSystemRules rules({disk.links});
        TempFolder dir;
        const auto file = dir / "00000002.pending";
        EXPECT_TRUE(writeNewFileAtomically(file, "mine"));
        EXPECT_EQ(readWholeFile(file), "mine");
        EXPECT_FALSE(writeNewFileAtomically(file, "theirs"));
        EXPECT_EQ(readWholeFile(file), "mine");
        std::filesystem::create_symlink(dir / "nowhere", dir / "link");
        EXPECT_FALSE(writeNewFileAtomically(dir / "link", "theirs"));
        EXPECT_FALSE(std::filesystem::exists(dir / "nowhere"));
        EXPECT_EQ(entryCount(dir.path()), 2u);
        std::vector<std::string> seen;
        const int kept = writeNewFileKeptOpen(dir / "HOLD", "held", [&](int fd) {
            EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            seen.push_back(std::filesystem::exists(dir / "HOLD") ? readWholeFile(dir / "HOLD")
                                                                 : std::string("nothing"));
            return true;
        });
        ASSERT_GE(kept, 0);
        EXPECT_EQ(seen, disk.seenBeforePublish) << "locked before written or published";
        EXPECT_TRUE(namesOpenFile(dir / "HOLD", kept));
        EXPECT_EQ(readWholeFile(dir / "HOLD"), "held");
        EXPECT_EQ(::pwrite(kept, "x", 1, 4), 1) << "kept open for writing";
        ::close(kept);
        EXPECT_EQ(entryCount(dir.path()), 3u);
    }
}

// Written in place, a file that another program took off its name before
// it was written (a writer held up for too long) is not the writer's: it
// hears that the name is taken, and nothing it wrote is under the name.
TEST(AtomicFile, AFileWrittenInPlaceAndTakenAwayMeanwhileIsNotTheWriters) {
    const ScopedFileSystemRules rules({LinkRule::Refused});
    TempFolder dir;
    const int kept = writeNewFileKeptOpen(dir / "HOLD", "held", [&](int) {
        if (std::filesystem::exists(dir / "HOLD"))
            std::filesystem::rename(dir / "HOLD", dir / "HOLD.removed.1");
        return true;
    });
    EXPECT_EQ(kept, -1);
    EXPECT_FALSE(std::filesystem::exists(dir / "HOLD"));
}

// A writer whose lock is held by another (who is taking its file away)
// writes nothing and publishes nothing: nothing appears where the file is
// published by a link, and in place the file stays as it was made, empty.
TEST(AtomicFile, AWriterThatMayNotPublishWritesNothing) {
    TempFolder dir;
    EXPECT_EQ(writeNewFileKeptOpen(dir / "HOLD", "held", [](int) { return false; }), -1);
    EXPECT_EQ(entryCount(dir.path()), 0u) << "nothing published, no temporary file left";
    const ScopedFileSystemRules rules({LinkRule::Refused});
    EXPECT_EQ(writeNewFileKeptOpen(dir / "HOLD", "held",
                                   [&](int fd) { return !namesOpenFile(dir / "HOLD", fd); }),
              -1);
    EXPECT_EQ(readWholeFile(dir / "HOLD"), "");
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

// A disk without permission bits (fchmod refused) is written as any other.
// A call that fails is named with its error, the old file kept and no
// temporary left: a full drive at the flush, with and without hard links.
TEST(AtomicFile, ACallTheDiskRefusesIsNamedAndPermissionBitsAreOptional) {
    TempFolder dir;
    const auto file = dir / "STUDIES";
    {
        FileSystemRules noBits;
        noBits.permissionBits = false;
        const ScopedFileSystemRules rules(noBits);
        writeFileAtomically(file, "old");
        EXPECT_TRUE(writeNewFileAtomically(dir / "claim", "mine"));
    }
    EXPECT_EQ(readWholeFile(file), "old");
    for (const LinkRule links : {LinkRule::Kernel, LinkRule::Refused}) {
        FileSystemRules full;
        full.links = links;
        full.fsyncError = ENOSPC;
        const ScopedFileSystemRules rules(full);
        const auto expectFullDrive = [](const std::function<void()>& write) {
            try {
                write();
                ADD_FAILURE() << "written on a full drive";
            } catch (const ESystemCallError& error) {
                EXPECT_EQ(error.call(), "fsync");
                EXPECT_EQ(error.error(), ENOSPC);
                EXPECT_EQ(std::string(error.what()).find("error writing file: "), 0u);
            }
        };
        expectFullDrive([&] { writeFileAtomically(file, "new"); });
        expectFullDrive([&] { writeNewFileAtomically(dir / "HOLD", "held"); });
        EXPECT_EQ(readWholeFile(file), "old");
        EXPECT_EQ(entryCount(dir.path()), 2u) << "nothing left of the failed writes";
    }
}

// A save whose first chunk fails, whatever its size, reads nothing past its
// data (the C library hears that nothing was written, never a negative
// count, which it would take for a huge one) and tells what failed: a full
// drive as full, a folder lost as the loss, one whose hold cannot be read as
// out of reach. Written whole and through the stream; the old file is kept.
// The data end where memory that may not be read begins.
TEST(AtomicFile, ASaveFailingAtItsFirstChunkReadsNothingPastItsDataAndTellsWhy) {
    const auto isUnreachable = [](const std::exception& error) {
        return dynamic_cast<const EFolderUnreachable*>(&error) != nullptr;
    };
    const auto isGone = [](const std::exception& error) {
        const auto* lost = dynamic_cast<const EFolderNotHeld*>(&error);
        return lost != nullptr && lost->loss() == FolderLoss::TakenOver;
    };
    const struct {
        const char* name;
        FileSystemRules disk;
        std::function<void(LosableFolder&)> atFirstChunk;
        std::function<bool(const std::exception&)> told;
    } causes[] = {
        {"full drive",
         {.pwriteError = ENOSPC, .writeError = ENOSPC},
         {},
         [](const std::exception& error) { return isDriveFull(error); }},
        // The one confirmation before the first chunk is the creation's.
        {"hold unreadable",
         {},
         [](LosableFolder& held) { held.fallSilentAfter(1); },
         isUnreachable},
        {"folder lost", {}, [](LosableFolder& held) { held.loseAfter(1); }, isGone},
    };
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&, std::string_view)> save;
    } ways[] = {
        {"whole", [](const std::filesystem::path& file,
                     std::string_view data) { writeFileAtomically(file, data); }},
        {"stream",
         [](const std::filesystem::path& file, std::string_view data) {
             writeFileAtomically(file, [&](std::FILE* out) {
                 EXPECT_LT(std::fwrite(data.data(), 1, data.size(), out), data.size());
             });
         }},
    };
    for (const std::size_t size : {std::size_t{64} << 10, std::size_t{4} << 20}) {
        const GuardedBytes data(size);
        for (const auto& cause : causes) {
            for (const auto& way : ways) {
                SCOPED_TRACE(std::string(cause.name) + ", " + way.name + ", " +
                             std::to_string(size) + " bytes");
                TempFolder dir;
                const auto folder = madeFolder(dir / "database");
                writeWholeFile(folder / "STUDIES", "old");
                LosableFolder held(folder);
                if (cause.atFirstChunk) cause.atFirstChunk(held);
                const ScopedFileSystemRules disk(cause.disk);
                try {
                    way.save(folder / "STUDIES", data.view());
                    ADD_FAILURE() << "saved";
                } catch (const std::exception& error) {
                    EXPECT_TRUE(cause.told(error)) << error.what();
                }
                EXPECT_EQ(readWholeFile(folder / "STUDIES"), "old");
            }
        }
    }
}

TEST(AtomicFile, KeepsPermissionsOfTheOldFile) {
    TempFolder dir;
    const auto file = dir / "a.xml";
    writeFileAtomically(file, "x");
    ::chmod(file.c_str(), 0600);
    writeFileAtomically(file, "y");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(AtomicFile, WriterCallbackWritesThroughStdio) {
    TempFolder dir;
    const auto file = dir / "b.bin";
    writeFileAtomically(file, [](std::FILE* out) { std::fputs("abc", out); });
    EXPECT_EQ(readWholeFile(file), "abc");
}

TEST(AtomicFile, WriterExceptionLeavesOldFileAndNoTemp) {
    TempFolder dir;
    const auto file = dir / "c.xml";
    writeFileAtomically(file, "old");
    EXPECT_THROW(writeFileAtomically(file, [](std::FILE*) { throw EHolterError("boom"); }),
                 EHolterError);
    EXPECT_EQ(readWholeFile(file), "old");
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(AtomicFile, StreamErrorThrowsAndKeepsOldFile) {
    TempFolder dir;
    const auto file = dir / "d.xml";
    writeFileAtomically(file, "old");
    try {
        writeFileAtomically(file, [](std::FILE* out) {
            std::fputc('x', out);
            std::fgetc(out);  // reading a write-only stream sets its error flag
        });
        FAIL() << "no exception";
    } catch (const EHolterError& error) {
        EXPECT_EQ(std::string(error.what()), "error writing file: " + file.string());
    }
    EXPECT_EQ(readWholeFile(file), "old");
    EXPECT_EQ(entryCount(dir.path()), 1u);
}

TEST(AtomicFile, MissingFolderThrows) {
    TempFolder dir;
    EXPECT_THROW(writeFileAtomically(dir / "no/such/file", "x"), EHolterError);
}

TEST(AtomicFile, ReadOnlyFolderThrowsAndKeepsOldFile) {
    TempFolder dir;
    const auto file = dir / "e.xml";
    writeFileAtomically(file, "old");
    const bool refused = runUnprivileged(dir.path(), [&] {
        ::chmod(dir.path().c_str(), 0500);
        try {
            writeFileAtomically(file, "new");
            return false;
        } catch (const EHolterError&) {
            return true;
        }
    });
    EXPECT_TRUE(refused);
    EXPECT_EQ(readWholeFile(file), "old");
}

TEST(AtomicFile, OnlyTemporaryFilesOfEndedProcessesAreRemoved) {
    TempFolder folder;
    const std::string dead = std::to_string(endedProcessId());
    const std::string self = std::to_string(::getpid());
    const std::string parent = std::to_string(::getppid());
    const std::vector<std::pair<std::string, bool>> files = {
        {"STUDIES.tmp-" + dead + "-a1B2c3", true},
        {"00000001.report.tmp-" + dead + "-zzzzzz", true},
        {"STUDIES.tmp-" + self + "-a1B2c3", false},
        {"STUDIES.tmp-" + parent + "-a1B2c3", false},
        {"STUDIES.tmp-" + dead + "-short", false},
        {"STUDIES.tmp-x" + dead + "-a1B2c3", false},
        {"STUDIES.tmp-a1B2c3", false},
        {"STUDIES", false},
    };
    for (const auto& [name, _] : files) writeWholeFile(folder / name, "x");
    std::filesystem::create_directory(folder / ("HEADINGS.tmp-" + dead + "-a1B2c3"));

    const auto removed = platform::removeAbandonedTemporaryFiles(folder.path());

    EXPECT_EQ(removed.size(), 2u);
    for (const auto& [name, goes] : files)
        EXPECT_EQ(std::filesystem::exists(folder / name), !goes) << name;
    EXPECT_TRUE(std::filesystem::is_directory(folder / ("HEADINGS.tmp-" + dead + "-a1B2c3")));
}

TEST(AtomicFile, TemporaryFilesCarryTheWritersPid) {
    TempFolder folder;
    const std::string prefix = "t.tmp-" + std::to_string(::getpid()) + "-";
    bool seen = false;
    platform::writeFileAtomically(folder / "t", [&](std::FILE*) {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            seen = seen || (name.starts_with(prefix) && name.size() == prefix.size() + 6);
        }
    });
    EXPECT_TRUE(seen);
}

TEST(AtomicFile, AReadOnlyTargetIsNotReplaced) {
    TempFolder folder;
    const auto path = folder / "STUDIES";
    writeWholeFile(path, "old");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    try {
        writeFileAtomically(path, "new");
        FAIL() << "replaced";
    } catch (const EHolterError& error) {
        EXPECT_EQ(std::string(error.what()), "error writing file: " + path.string());
    }
    EXPECT_EQ(readWholeFile(path), "old");
    EXPECT_EQ(entryCount(folder.path()), 1u);
}

// Another owner's file in a folder that everyone may write: a child process
// of another user (nobody) tries to save over root's file.
TEST(AtomicFile, AnotherOwnersFileIsNotReplaced) {
    if (!runningAsRoot()) GTEST_SKIP() << "needs root to make a file of another owner";
    TempFolder folder;
    std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
    const auto path = folder / "PATIENTS";
    writeWholeFile(path, "root's");
    ::chmod(path.c_str(), 0644);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        try {
            writeFileAtomically(path, "nobody's");
            ::_exit(1);
        } catch (const EHolterError& error) {
            ::_exit(std::string(error.what()) == "error writing file: " + path.string() ? 0 : 2);
        }
    }
    int status = 0;
    ASSERT_TRUE(waitForChild(child, status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readWholeFile(path), "root's");
    EXPECT_EQ(entryCount(folder.path()), 1u);
}
