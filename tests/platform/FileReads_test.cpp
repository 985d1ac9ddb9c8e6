#include "platform/files/FileReads.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Errors.h"
#include "platform/door/HeldCalls.h"
#include "platform/door/HeldFolders.h"
#include "platform/files/DoorReads.h"
#include "platform/files/FilePieces.h"
#include "platform/files/FileWrites.h"
#include "platform/files/MemoryReads.h"
#include "platform/files/ReadAhead.h"
#include "platform/files/Xml.h"
#include "tests/support/AllocatedBytes.h"
#include "tests/support/FileSystemRules.h"
#include "tests/support/Gate.h"
#include "tests/support/RoutedHolding.h"
#include "tests/support/SilentFolderCalls.h"
#include "tests/support/TempFolder.h"

namespace platform {

namespace {

const std::string kReadBytes("first\r\nsec\0nd\xff", 14);

// How many times a test lets go of a file's pages before a read finds them
// read in again by the system itself no more.
constexpr int kLettingGoTries = 1000;

// Whether the system holds any page of the file open as `fd` in memory.
bool anyPageInMemory(int fd) {
    struct stat look {};
    if (::fstat(fd, &look) != 0 || look.st_size == 0) return false;
    const auto size = static_cast<std::size_t>(look.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) return true;
    const long page = ::sysconf(_SC_PAGESIZE);
    std::vector<unsigned char> resident((size + page - 1) / page);
    const bool looked = ::mincore(mapped, size, resident.data()) == 0;
    ::munmap(mapped, size);
    return !looked || std::any_of(resident.begin(), resident.end(),
                                  [](unsigned char entry) { return (entry & 1) != 0; });
}

// The file open as `fd` written out and let go of by the system, so that
// its bytes are read from the disk. A page still being written out or in
// use is let go of only a moment later (a loaded machine): asked again
// until none is held.
void letGoOfPages(int fd) {
    ASSERT_EQ(::fsync(fd), 0);
    for (int asked = 0; asked < 100000; ++asked) {
        ASSERT_EQ(::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED), 0);
        if (!anyPageInMemory(fd)) return;
        std::this_thread::yield();
    }
    FAIL() << "the system keeps the file's pages in memory";
}

// What each door gives for a file holding kReadBytes, a missing name and a
// folder, which opens but whose reads fail.
struct DoorReadCase {
    const char* name;
    bool opens;
    bool reads;
    std::string bytes;  // what is read when it opens
};

constexpr std::size_t kPiece = FilePieces::kPieceBytes;
constexpr std::size_t kOwnRead = FilePieces::kOwnReadBytes;

// `size` bytes that tell each place of a file from its neighbours.
std::string numberedBytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
    return bytes;
}

// Bytes this process has read from files (read, pread), on any thread.
long long bytesReadByProcess() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value)
        if (name == "rchar:") return value;
    return -1;
}

// The descriptors of this process open on files no longer named (a
// temporary file's copy).
int unnamedFilesOpen() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.ends_with(" (deleted)")) ++count;
    }
    return count;
}

// Where a read goes and how much it takes, in turn.
struct Step {
    long long seekTo;  // -1: read on from where the last read ended
    std::size_t count;
};

// What `in` gives for each step, and the same taken from `bytes`.
void expectSteps(std::istream& in, const std::string& bytes, const std::vector<Step>& steps,
                 const std::string& name) {
    std::size_t at = 0;
    for (const Step& step : steps) {
        in.clear();  // a read that met the end failed the stream
        if (step.seekTo >= 0) {
            in.seekg(step.seekTo);
            at = static_cast<std::size_t>(step.seekTo);
        }
        ASSERT_EQ(static_cast<long long>(in.tellg()), static_cast<long long>(at)) << name;
        std::string read(step.count, '\0');
        in.read(read.data(), static_cast<std::streamsize>(read.size()));
        read.resize(static_cast<std::size_t>(in.gcount()));
        const std::string expected = bytes.substr(std::min(at, bytes.size()), step.count);
        ASSERT_EQ(read, expected) << name << " at " << at << " for " << step.count;
        at += read.size();
    }
}

// A file of numbered bytes in a held folder, open to read, the calling
// thread routed, as a window's reads of a study's file see it: for the life
// of the object.
struct RoutedFile {
    // `readsFromMemory`: held as the program holds it (RoutedHolding.h).
    RoutedFile(const char* name, std::size_t size, bool readsFromMemory = false)
        : folder(madeFolder(temp / "database")),
          path(folder / name),
          bytes(written(path, numberedBytes(size))),
          held(folder, kRoutedPatience, readsFromMemory),
          fd(openForReading(path)) {}
    ~RoutedFile() { closeFile(fd, path); }
    RoutedFile(const RoutedFile&) = delete;
    RoutedFile& operator=(const RoutedFile&) = delete;

    const TempFolder temp;
    const std::filesystem::path folder;
    const std::filesystem::path path;
    const std::string bytes;
    const RoutedHolding held;
    const int fd;

private:
    static std::string written(const std::filesystem::path& path, std::string bytes) {
        writeWholeFile(path, bytes);
        return bytes;
    }
};

// The door's read of `path` at `offset` held up until `gate` lets it go,
// once, as a server slow to answer holds it; the reads of any thread go
// through. For the life of the object.
class HeldRead {
public:
    HeldRead(const std::filesystem::path& path, long long offset, std::shared_ptr<Gate> gate)
        : rules(heldAt(path, offset, std::move(gate))) {}

private:
    static FileSystemRules heldAt(const std::filesystem::path& path, long long offset,
                                  std::shared_ptr<Gate> gate) {
        FileSystemRules held;
        held.onPread = [name = path.string(), offset, gate,
                        once = std::make_shared<std::atomic<bool>>(false)](const std::string& read,
                                                                           off_t at) {
            if (read == name && at == offset && !once->exchange(true)) gate->pass();
            return 0;
        };
        return held;
    }
    const ScopedFileSystemRules rules;
};

// Has `inner` made once the routed thread's wait is told (a window painted
// meanwhile), then lets `gate` go: for the life of the object.
class ReadDuringWait {
public:
    ReadDuringWait(std::function<void()> inner, std::shared_ptr<Gate> gate) {
        heldFolders::setWaitWatcher(
            [inner = std::move(inner), gate = std::move(gate), asked = false](
                const std::filesystem::path&, bool waiting) mutable {
                if (!waiting || asked) return;
                asked = true;
                inner();
                gate->enteredAndLetGo();
            });
    }
    ~ReadDuringWait() { heldFolders::setWaitWatcher({}); }
    ReadDuringWait(const ReadDuringWait&) = delete;
    ReadDuringWait& operator=(const ReadDuringWait&) = delete;
};

}  // namespace

TEST(FileReads, EachDoorReadsTheBytesOrTellsTheFileDidNotOpen) {
    const TempFolder temp;
    writeWholeFile(temp / "file", kReadBytes);
    std::filesystem::create_directory(temp / "folder");
    const DoorReadCase cases[] = {{"file", true, true, kReadBytes},
                                  {"missing", false, false, ""},
                                  {"folder", true, false, ""}};
    for (const DoorReadCase& c : cases) {
        const std::filesystem::path path = temp / c.name;
        std::optional<std::string> whole;
        bool unreadable = false;
        try {
            whole = readEntireFile(path);
        } catch (const EFileUnreadable&) {
            unreadable = true;
        }
        EXPECT_EQ(whole.has_value(), c.reads) << c.name;
        EXPECT_EQ(whole.value_or(""), c.bytes) << c.name;
        EXPECT_EQ(unreadable, c.opens && !c.reads) << c.name << ": what opens and reads not";

        const auto in = openInputFile(path);
        ASSERT_NE(in, nullptr) << c.name;
        EXPECT_EQ(static_cast<bool>(*in), c.opens) << c.name;

        const InputStream stream = openInputStream(path);
        EXPECT_EQ(stream != nullptr, c.opens) << c.name;
        const int fd = openForReading(path);
        EXPECT_EQ(fd >= 0, c.opens) << c.name;
        if (!c.opens) {
            EXPECT_EQ(errno, ENOENT) << c.name;
            continue;
        }
        std::string read(64, '\0');
        read.resize(std::fread(read.data(), 1, read.size(), stream.get()));
        EXPECT_EQ(read, c.bytes) << c.name;
        if (c.bytes.empty()) {
            ::close(fd);
            continue;
        }
        EXPECT_EQ(::pread(fd, read.data(), read.size(), 0),
                  static_cast<ssize_t>(kReadBytes.size()));
        EXPECT_EQ(read, kReadBytes);
        EXPECT_EQ(::write(fd, "x", 1), -1) << "open to read only";
        ::close(fd);
    }
    EXPECT_EQ(readEntireFile(temp / "file"), kReadBytes) << "reading changes nothing";
}

// A file that is there and cannot be opened or read is never taken for
// one that is not there, nor for a shorter or a damaged one: its whole read
// throws its failure, naming the call and the error, and so does the XML
// reader (no damage its reader would set aside). Only a file that is not
// there reads as none; to the XML reader, what is no file (a folder) and a
// file past its limit are damage.
TEST(FileReads, AWholeReadThatFailsIsNeverNoFileNorAShorterOne) {
    const TempFolder temp;
    const std::string document = "<a>" + std::string(200 * 1024, 'x') + "</a>";
    writeWholeFile(temp / "file", document);
    std::filesystem::create_directory(temp / "folder");
    struct Case {
        const char* name;
        const char* file;
        FileSystemRules rules;
        const char* call;
        int error;
    };
    const Case cases[] = {
        {"open fails", "file", {.failingOpens = {"file", EIO, 1}}, "open", EIO},
        {"open refused", "file", {.failingOpens = {"file", EACCES, 1}}, "open", EACCES},
        {"first read fails", "file", {.failingReads = {"file", EIO, 0}}, "read", EIO},
        {"a later read fails",
         "file",
         {.failingReads = {"file", ENOTCONN, 100000}},
         "read",
         ENOTCONN},
        {"a folder", "folder", {}, "read", EISDIR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = temp / c.file;
        const auto failureOf = [&path](const std::function<void()>& read) {
            try {
                read();
            } catch (const EFileUnreadable& failure) {
                EXPECT_EQ(failure.path(), path.string());
                EXPECT_EQ(std::string(failure.what()), "error reading file: " + path.string());
                return std::make_pair(failure.call(), failure.error());
            } catch (const XmlParseError&) {
                return std::make_pair(std::string("damage"), 0);
            }
            return std::make_pair(std::string("none"), 0);
        };
        {
            FileSystemRules rules = c.rules;
            const ScopedFileSystemRules disk(std::move(rules));
            EXPECT_EQ(failureOf([&path] { readEntireFile(path); }),
                      std::make_pair(std::string(c.call), c.error));
        }
        FileSystemRules rules = c.rules;
        const ScopedFileSystemRules disk(std::move(rules));
        EXPECT_EQ(failureOf([&path] { parseXmlFile(path); }),
                  c.error == EISDIR ? std::make_pair(std::string("damage"), 0)
                                    : std::make_pair(std::string(c.call), c.error));
    }
    EXPECT_EQ(readEntireFile(temp / "missing"), std::nullopt);
    EXPECT_EQ(readEntireFile(temp / "file" / "below"), std::nullopt) << "a file on the way";
    EXPECT_EQ(readEntireFile(temp / "file"), document) << "the reads work again";
    try {
        readEntireFile(temp / "file", document.size() - 1);
        ADD_FAILURE() << "a file past its limit read";
    } catch (const EFileUnreadable& failure) {
        EXPECT_EQ(failure.error(), EFBIG);
    }
}

// The window's reads of a held folder's file, through the door, give what
// a direct read of the same file gives, from the start on and after seeks
// back and forth, in the C stream's form too.
TEST(FileReads, ARoutedReadGivesTheBytesADirectReadGives) {
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::vector<Step> walk = {{-1, 1},
                                    {-1, 4095},
                                    {-1, kPiece},
                                    {-1, 3 * kPiece},
                                    {0, 3},
                                    {kPiece - 2, 5},
                                    {kPiece + 1, 100},
                                    {2, kPiece + 9},
                                    {3 * kPiece, kPiece},
                                    {-1, kOwnRead},
                                    {kPiece + 3, kOwnRead + 1}};
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kPiece, kPiece + 1,
                                   3 * kPiece + 5, kOwnRead + 2 * kPiece + 7}) {
        const std::string name = "a file of " + std::to_string(size) + " bytes";
        const std::string bytes = numberedBytes(size);
        writeWholeFile(folder / "00000001.ecg", bytes);
        const RoutedHolding held(folder);
        const auto in = openInputFile(folder / "00000001.ecg");
        ASSERT_TRUE(*in) << name;
        expectSteps(*in, bytes, walk, name);
        in->clear();
        std::ostringstream whole;
        in->seekg(0);
        if (size > 0) whole << in->rdbuf();
        EXPECT_EQ(whole.str(), bytes) << name;

        const InputStream stream = openInputStream(folder / "00000001.ecg");
        ASSERT_NE(stream, nullptr) << name;
        std::string read(size + 10, '\0');
        read.resize(std::fread(read.data(), 1, read.size(), stream.get()));
        EXPECT_EQ(read, bytes) << name;
        EXPECT_NE(std::feof(stream.get()), 0) << name;
        ASSERT_EQ(fseeko(stream.get(), 0, SEEK_END), 0) << name;
        EXPECT_EQ(ftello(stream.get()), static_cast<off_t>(size)) << name;
        ASSERT_EQ(fseeko(stream.get(), static_cast<off_t>(size / 2), SEEK_SET), 0) << name;
        read.assign(size, '\0');
        read.resize(std::fread(read.data(), 1, read.size(), stream.get()));
        EXPECT_EQ(read, bytes.substr(size / 2)) << name;
    }
}

// The first bytes of a big file read for the window through the door read
// about what was asked for (a piece), not the file; no copy of it is made
// in a temporary file.
TEST(FileReads, ARoutedReadOfABigFilesStartReadsAboutWhatIsAsked) {
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::filesystem::path path = folder / "00000001.ecg";
    const std::string start = numberedBytes(4096);
    writeWholeFile(path, start);
    std::filesystem::resize_file(path, 64 << 20);
    const RoutedHolding held(folder);
    const int unnamedBefore = unnamedFilesOpen();
    const long long before = bytesReadByProcess();
    ASSERT_GE(before, 0) << "/proc/self/io";

    const auto in = openInputFile(path);
    std::string read(start.size(), '\0');
    in->read(read.data(), static_cast<std::streamsize>(read.size()));
    EXPECT_EQ(read, start);
    const InputStream stream = openInputStream(path);
    ASSERT_NE(stream, nullptr);
    read.assign(5, '\0');
    EXPECT_EQ(std::fread(read.data(), 1, read.size(), stream.get()), read.size());
    EXPECT_EQ(read, start.substr(0, 5));

    EXPECT_LT(bytesReadByProcess() - before, static_cast<long long>(4 * kPiece));
    EXPECT_EQ(unnamedFilesOpen(), unnamedBefore) << "no temporary file";
}

// A read the door refuses (its folder does not answer) is no end of the
// file: the stream is bad and its reader is thrown the refusal, the C
// stream's read fails; once the folder answers, the stream reads the file's
// bytes again.
TEST(FileReads, ARoutedReadTheFolderDoesNotAnswerIsAnError) {
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::filesystem::path path = folder / "00000001.ecg";
    writeWholeFile(path, numberedBytes(2 * kPiece));
    const RoutedHolding held(folder);
    const auto in = openInputFile(path);
    const InputStream stream = openInputStream(path);
    char byte = 0;
    ASSERT_TRUE(in->read(&byte, 1));
    ASSERT_EQ(std::fread(&byte, 1, 1, stream.get()), 1U);

    SilentFolderCalls silent(folder);
    in->seekg(static_cast<std::streamoff>(kPiece));
    EXPECT_FALSE(in->read(&byte, 1));
    EXPECT_TRUE(in->bad());
    EXPECT_THROW(readFailed(*in), EFolderUnreachable);
    in->clear();
    in->seekg(0, std::ios_base::end);
    EXPECT_THROW(readFailed(*in), EFolderUnreachable) << "a seek from the end looks at the file";
    ASSERT_EQ(fseeko(stream.get(), static_cast<off_t>(kPiece), SEEK_SET), 0);
    EXPECT_EQ(std::fread(&byte, 1, 1, stream.get()), 0U);
    EXPECT_NE(std::ferror(stream.get()), 0);
    EXPECT_THROW(openInputFile(path), EFolderUnreachable);

    silent.answer();
    in->clear();
    in->seekg(static_cast<std::streamoff>(kPiece));
    ASSERT_TRUE(in->read(&byte, 1));
    EXPECT_EQ(byte, numberedBytes(kPiece + 1).back());
    EXPECT_FALSE(readFailed(*in));
}

// The stream's exceptions are its reader's: a routed stream's buffer never
// changes them. A reader that asks for badbit's is thrown a read's failure,
// one that does not finds the stream bad; either way the exceptions are
// those it set, and a read after the failure cleared reads the file.
TEST(FileReads, ARoutedStreamsExceptionsAreItsReaders) {
    const RoutedFile file("00000001.pending", 2 * kPiece);
    const std::filesystem::path& path = file.path;
    const std::string& bytes = file.bytes;
    constexpr std::size_t kRead = 1000;
    for (const std::ios_base::iostate asked : {std::ios_base::goodbit, std::ios_base::badbit}) {
        SCOPED_TRACE(asked);
        const auto in = openInputFile(path);
        in->exceptions(asked);
        std::string read(kRead, '\0');
        {
            FileSystemRules rules;
            rules.failingReads = {path.filename().string(), EIO, 0};
            const ScopedFileSystemRules failing(rules);
            if (asked == std::ios_base::badbit) {
                EXPECT_THROW(in->read(read.data(), kRead), ESystemCallError);
            } else {
                errno = 0;
                EXPECT_FALSE(in->read(read.data(), kRead));
                EXPECT_EQ(errno, EIO);
                EXPECT_TRUE(readFailed(*in));
            }
            EXPECT_TRUE(in->bad());
            EXPECT_EQ(in->exceptions(), asked);
        }
        in->clear();
        in->seekg(0);
        ASSERT_TRUE(in->read(read.data(), kRead));
        EXPECT_EQ(read, bytes.substr(0, kRead));
        EXPECT_EQ(in->exceptions(), asked);
        EXPECT_FALSE(readFailed(*in));
    }
}

// How a file is read: where it is asked (outside held folders), through
// the door, or under a local disk's held folder where bytes in memory are
// read without crossing.
enum class Road { Unrouted, Door, Memory };

// What a reader saw of a file read to its end a few bytes at a time: the
// bytes it was given, whether it told of a failure, and the error it named.
struct Seen {
    std::string bytes;
    bool failed = false;
    int error = 0;
};

constexpr std::size_t kStep = 1000;

Seen streamRead(const std::filesystem::path& path) {
    const auto in = openInputFile(path);
    Seen seen;
    std::string step(kStep, '\0');
    errno = 0;
    while (in->read(step.data(), kStep) || in->gcount() > 0)
        seen.bytes.append(step.data(), static_cast<std::size_t>(in->gcount()));
    seen.error = errno;
    seen.failed = in->bad();
    return seen;
}

Seen cStreamRead(const std::filesystem::path& path) {
    const InputStream stream = openInputStream(path);
    Seen seen;
    std::string step(kStep, '\0');
    errno = 0;
    for (std::size_t got = kStep; got == kStep;) {
        got = std::fread(step.data(), 1, kStep, stream.get());
        seen.bytes.append(step.data(), got);
    }
    seen.error = errno;
    seen.failed = std::ferror(stream.get()) != 0;
    return seen;
}

// `read(fd, at, into)`, a step at a time until one reads short.
template <class Read>
Seen positionedReads(const std::filesystem::path& path, Read read) {
    const int fd = openForReading(path);
    Seen seen;
    std::string step(kStep, '\0');
    try {
        for (std::size_t got = kStep; got == kStep;) {
            got = read(fd, static_cast<long long>(seen.bytes.size()), step.data());
            seen.bytes.append(step.data(), got);
        }
    } catch (const ESystemCallError& failure) {
        seen.failed = true;
        seen.error = failure.error();
    }
    closeFile(fd, path);
    return seen;
}

// A file system that answers an error (a disk's bad block, a share that
// dropped its connection, one whose handle went stale) holds the file's
// bytes all the same: whichever way it is read, routed or not, the reader
// is told the read failed, with the system's error, never given a file cut
// short. The C library's own streams are read by calls of its own, which
// the test's failing reads cannot reach: only the routed one is read here.
TEST(FileReads, AReadThatFailsIsAFailureForEveryReaderOnEveryRoad) {
    struct Failure {
        const char* name;
        int error;  // 0: none
        off_t from;
    };
    const std::vector<Failure> failures = {{"EIO at the start", EIO, 0},
                                           {"ENOTCONN at the start", ENOTCONN, 0},
                                           {"ESTALE past a piece", ESTALE, kPiece + 10},
                                           {"a short read, then EIO", EIO, 5000},
                                           {"no failure", 0, 0}};
    struct Reader {
        const char* name;
        std::function<Seen(const std::filesystem::path&)> read;
        bool reachedUnrouted;
    };
    const std::vector<Reader> readers = {
        {"openInputFile", streamRead, true},
        {"openInputStream", cStreamRead, false},
        {"readAt",
         [](const std::filesystem::path& path) {
             return positionedReads(path, [&path](int fd, long long at, char* into) {
                 return readAt(fd, path, at, into, kStep);
             });
         },
         true},
        {"the pieces",
         [](const std::filesystem::path& path) {
             FilePieces pieces;
             return positionedReads(path, [&](int fd, long long at, char* into) {
                 return pieces.read(fd, path, at, into, kStep);
             });
         },
         true}};
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::filesystem::path path = folder / "00000001.pending";
    const std::string bytes = numberedBytes(3 * kPiece + 5);
    writeWholeFile(path, bytes);
    for (const Failure& failure : failures)
        for (const Reader& reader : readers)
            for (const Road road : {Road::Unrouted, Road::Door, Road::Memory}) {
                if (road == Road::Unrouted && !reader.reachedUnrouted) continue;
                const std::string name = std::string(failure.name) + ", " + reader.name +
                                         ", road " + std::to_string(static_cast<int>(road));
                std::optional<RoutedHolding> held;
                if (road != Road::Unrouted)
                    held.emplace(folder, kRoutedPatience, road == Road::Memory);
                FileSystemRules rules;
                if (failure.error != 0)
                    rules.failingReads = {path.filename().string(), failure.error, failure.from};
                const ScopedFileSystemRules failing(rules);
                const Seen seen = reader.read(path);
                EXPECT_EQ(seen.failed, failure.error != 0) << name;
                EXPECT_EQ(seen.error, failure.error) << name;
                EXPECT_EQ(seen.bytes, bytes.substr(0, seen.bytes.size())) << name;
                const std::size_t whole =
                    failure.error != 0 ? static_cast<std::size_t>(failure.from) : bytes.size();
                EXPECT_LE(seen.bytes.size(), whole) << name;
                EXPECT_TRUE(failure.error != 0 || seen.bytes.size() == whole) << name;
            }
}

// A read from memory that answers none before the file's end, as kernels
// 5.9 and 5.10 answer where a byte is not in memory, is no end of the file:
// the bytes are read through the door, all of them.
TEST(FileReads, AReadFromMemoryThatAnswersNoneBeforeTheEndIsReadThroughTheDoor) {
    const RoutedFile file("00000001.beats", 3 * kPiece + 5, true);
    const std::string& bytes = file.bytes;
    const auto from = static_cast<off_t>(kPiece + 7);
    FileSystemRules rules;
    rules.memoryReadsEnding = {file.path.filename().string(), from};
    const ScopedFileSystemRules ending(rules);
    std::string read(2 * kPiece, '\0');
    ASSERT_EQ(readFromMemory(file.fd, 0, read.data(), read.size()), std::nullopt);
    ASSERT_EQ(readAt(file.fd, file.path, 100, read.data(), read.size()), read.size());
    EXPECT_EQ(read, bytes.substr(100, read.size()));
    FilePieces pieces;
    read.assign(kPiece, '\0');
    ASSERT_EQ(pieces.read(file.fd, file.path, from + 3, read.data(), 10), 10U);
    EXPECT_EQ(read.substr(0, 10), bytes.substr(static_cast<std::size_t>(from) + 3, 10));
    const auto in = openInputFile(file.path);
    std::ostringstream whole;
    whole << in->rdbuf();
    EXPECT_EQ(whole.str(), bytes);
    read.assign(10, '\0');
    if (heldFolders::readsFromMemory(file.path)) {
        EXPECT_EQ(readFromMemory(file.fd, static_cast<long long>(bytes.size()), read.data(), 10),
                  std::optional<std::size_t>(0))
            << "at the file's end none is none";
    }
}

// Pieces kept for the window's reads are never older than the program's
// last write to a file: a write through another descriptor is read back.
TEST(FilePieces, AReadAfterAWriteGivesWhatWasWritten) {
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::filesystem::path path = folder / "00000001.beats";
    writeWholeFile(path, numberedBytes(kPiece));
    const RoutedHolding held(folder);
    const int reading = openForReading(path);
    FilePieces pieces;
    char read[4] = {};
    ASSERT_EQ(pieces.read(reading, path, 100, read, sizeof read), sizeof read);
    EXPECT_EQ(std::string(read, sizeof read), numberedBytes(kPiece).substr(100, 4));

    const int writing = openForWriting(path, Opening::Existing);
    writeAt(writing, path, 100, "new!", 4);
    closeFile(writing, path);
    ASSERT_EQ(pieces.read(reading, path, 100, read, sizeof read), sizeof read);
    EXPECT_EQ(std::string(read, sizeof read), "new!");
    closeFile(reading, path);
}

// A walk forward through a file in records that run across the ends of
// pieces reads each byte of the file once, not the piece a record starts
// in again with the next, and gives the bytes a direct read gives.
TEST(FilePieces, AWalkForwardReadsEachByteOnce) {
    const std::size_t fileSize = 8 * kPiece + 123;
    const RoutedFile file("00000001.beats", fileSize);
    const std::filesystem::path& path = file.path;
    const std::string& bytes = file.bytes;
    const int reading = file.fd;
    FilePieces pieces;
    constexpr std::size_t kRecord = 3001;  // no divisor of a piece: records run across its ends
    std::string record(kRecord, '\0');
    const long long before = bytesReadByProcess();
    ASSERT_GE(before, 0) << "/proc/self/io";

    for (std::size_t at = 0; at < fileSize; at += kRecord) {
        const std::size_t got =
            pieces.read(reading, path, static_cast<long long>(at), record.data(), kRecord);
        ASSERT_EQ(record.substr(0, got), bytes.substr(at, kRecord)) << "at " << at;
    }

    const long long read = bytesReadByProcess() - before;
    EXPECT_GE(read, static_cast<long long>(fileSize));
    EXPECT_LT(read, static_cast<long long>(fileSize + fileSize / 20)) << "each byte about once";
}

// A walk forward through a big file in small records crosses to the door's
// thread a few times, each piece twice as long as the one before up to the
// longest, and gives the bytes a direct read gives.
TEST(FilePieces, AWalkForwardThroughABigFileCrossesAFewTimes) {
    const std::size_t fileSize = 64 * kPiece + 77;
    const RoutedFile file("00000001.beats", fileSize);
    const std::filesystem::path& path = file.path;
    const std::string& bytes = file.bytes;
    const int reading = file.fd;
    FilePieces pieces;
    constexpr std::size_t kRecord = 240;
    std::string record(kRecord, '\0');
    const unsigned long long before = heldCalls::callsHandedOver();

    for (std::size_t at = 0; at < fileSize; at += kRecord) {
        const std::size_t got =
            pieces.read(reading, path, static_cast<long long>(at), record.data(), kRecord);
        ASSERT_EQ(record.substr(0, got), bytes.substr(at, kRecord)) << "at " << at;
    }

    // Pieces of 1, 2, 4 ... then 32 (each keeps the bytes of the piece
    // before from the record that runs across its end): 64 pieces in a
    // dozen reads or so, not 64.
    EXPECT_LE(heldCalls::callsHandedOver() - before, 16U);
}

// The reads of a piece or less that fall in one piece cross once (a
// signal's block, read again for each of its channels); a read of
// kOwnReadBytes or more crosses each time, straight into its caller's bytes.
TEST(FilePieces, ReadsInOnePieceCrossOnceAndLongOnesEachTime) {
    const RoutedFile file("00000001.ecg", 8 * kOwnRead);
    FilePieces pieces;
    struct Case {
        const char* name;
        long long at;
        std::size_t size;
        unsigned long long crossings;
    };
    for (const Case& c : {Case{"a piece, at a piece's start", 0, kPiece, 1},
                          Case{"a piece, across two", 4 * kOwnRead + 4096, kPiece, 1},
                          Case{"a record inside a piece", 2 * kOwnRead + 100, 232, 1},
                          Case{"an own read", kOwnRead, kOwnRead, 4}}) {
        std::string read(c.size, '\0');
        const unsigned long long before = heldCalls::callsHandedOver();
        for (int channel = 0; channel < 4; ++channel) {
            ASSERT_EQ(pieces.read(file.fd, file.path, c.at, read.data(), c.size), c.size) << c.name;
            ASSERT_EQ(read, file.bytes.substr(static_cast<std::size_t>(c.at), c.size)) << c.name;
        }
        EXPECT_EQ(heldCalls::callsHandedOver() - before, c.crossings) << c.name;
    }
}

// A walk's step whose bytes the door's thread read on takes them without
// crossing, and has the next stretch read on meanwhile; one whose stretch
// the file's end cut short reads the rest, which the file may have grown.
TEST(FileReads, AStepWhoseBytesWereReadOnTakesThemWithoutCrossing) {
    const RoutedFile file("00000001.beats", 3 * kPiece + 100);
    const auto ahead = std::make_shared<ReadAhead>(0, kPiece);
    const auto bytes = std::make_shared<ReadBytes>();
    const auto doorDone = [&file] { heldCalls::make(file.path, [] { return 0; }); };
    const auto expectStep = [&](std::size_t at, std::size_t got, unsigned long long crossings) {
        const unsigned long long before = heldCalls::callsHandedOver();
        ASSERT_EQ(readThroughDoor(file.fd, file.path, static_cast<long long>(at), kPiece, bytes, 0,
                                  ahead, kPiece),
                  got)
            << "at " << at;
        EXPECT_EQ(std::string(bytes->data(), got), file.bytes.substr(at, got)) << "at " << at;
        EXPECT_EQ(heldCalls::callsHandedOver() - before, crossings) << "at " << at;
        // The door's next call comes after what it read on meanwhile.
        doorDone();
    };

    expectStep(0, kPiece, 1);
    expectStep(kPiece, kPiece, 0);
    expectStep(2 * kPiece, kPiece, 0);
    expectStep(3 * kPiece, 100, 1);
}

// Walks forward through `path` in records of kRecord from `from` to `to`,
// each record compared with `bytes`, the file's.
void walk(FilePieces& pieces, int fd, const std::filesystem::path& path, const std::string& bytes,
          std::size_t from, std::size_t to) {
    constexpr std::size_t kRecord = 1000;
    std::string record(kRecord, '\0');
    for (std::size_t at = from; at < to; at += kRecord) {
        const std::size_t got =
            pieces.read(fd, path, static_cast<long long>(at), record.data(), kRecord);
        ASSERT_TRUE(record.substr(0, got) == bytes.substr(at, kRecord)) << "the record at " << at;
    }
}

// While the window's thread works on a walk's piece, the door's thread
// reads the walk's next one: a change made behind the program's back once
// the door was done with that is not in the bytes the next step gives.
// A write of the program's own meanwhile is read back, never the bytes
// read on before it.
TEST(FilePieces, AWalkForwardsNextPieceIsReadWhileTheWindowWorks) {
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::filesystem::path path = folder / "00000001.beats";
    const std::size_t fileSize = 32 * kPiece;
    std::string bytes = numberedBytes(fileSize);
    writeWholeFile(path, bytes);
    const RoutedHolding held(folder);
    const int reading = openForReading(path);
    FilePieces pieces;
    // Pieces of 1, 2 and 4: the door reads on from the fifth.
    walk(pieces, reading, path, bytes, 0, 3 * kPiece);
    // The door's next call waits for what it went on with.
    heldCalls::make(path, [] { return 0; });
    const std::string behind = "changed behind the program's back";
    const int elsewhere = ::open(path.c_str(), O_WRONLY);
    ASSERT_EQ(::pwrite(elsewhere, behind.data(), behind.size(), 6 * kPiece),
              static_cast<ssize_t>(behind.size()));
    ::close(elsewhere);
    walk(pieces, reading, path, bytes, 3 * kPiece, 7 * kPiece);

    // The door has read on from the twelfth piece: written there by the
    // program, and the walk goes on there.
    heldCalls::make(path, [] { return 0; });
    const std::string written = "written after the door read on";
    const int writing = openForWriting(path, Opening::Existing);
    writeAt(writing, path, 12 * kPiece + 100, written.data(), written.size());
    closeFile(writing, path);
    bytes.replace(12 * kPiece + 100, written.size(), written);
    walk(pieces, reading, path, bytes, 12 * kPiece, fileSize);
    closeFile(reading, path);
}

// A search that bisects a file again and again near one place finds the
// pieces its probes fell in kept: each is read through the door once, and
// every probe gives the file's bytes.
TEST(FilePieces, ProbesNearEarlierOnesFindTheirPiecesKept) {
    const std::size_t fileSize = 40 * kPiece;
    const RoutedFile file("00000001.beats", fileSize);
    const std::filesystem::path& path = file.path;
    const std::string& bytes = file.bytes;
    const int reading = file.fd;
    FilePieces pieces;
    std::string probe(16, '\0');
    const std::vector<std::size_t> probed = {20 * kPiece, 10 * kPiece + 5, 15 * kPiece + 9,
                                             12 * kPiece + 100, 13 * kPiece + 3};
    const unsigned long long before = heldCalls::callsHandedOver();

    for (int search = 0; search < 50; ++search)
        for (const std::size_t at : probed) {
            ASSERT_EQ(
                pieces.read(reading, path, static_cast<long long>(at), probe.data(), probe.size()),
                probe.size());
            ASSERT_EQ(probe, bytes.substr(at, probe.size())) << "at " << at;
        }

    EXPECT_EQ(heldCalls::callsHandedOver() - before, probed.size());
}

// However a file is read, the pieces kept hold no more than their bound.
TEST(FilePieces, ThePiecesKeptStayWithinTheirBound) {
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::filesystem::path path = folder / "00000001.ecg";
    const std::size_t fileSize = 80 * kPiece;
    writeWholeFile(path, numberedBytes(fileSize));
    const RoutedHolding held(folder);
    const int reading = openForReading(path);
    FilePieces pieces;
    char byte = 0;
    // Walks forward from many places, each long enough for the longest piece.
    for (std::size_t first = 0; first + 16 * kPiece <= fileSize; first += 4 * kPiece)
        for (std::size_t at = first; at < first + 16 * kPiece; at += 1000)
            ASSERT_EQ(pieces.read(reading, path, static_cast<long long>(at), &byte, 1), 1U);
    const long long before = bytesReadByProcess();
    ASSERT_GE(before, 0) << "/proc/self/io";
    // Every place read again: what was kept is at most the bound.
    for (std::size_t at = 0; at < fileSize; at += kPiece)
        ASSERT_EQ(pieces.read(reading, path, static_cast<long long>(at), &byte, 1), 1U);
    EXPECT_GE(bytesReadByProcess() - before,
              static_cast<long long>(fileSize - FilePieces::kKeptBytes));
    closeFile(reading, path);
}

// A read of a new piece that the door refuses throws the refusal, never
// zeros, and the pieces read before are still given.
TEST(FilePieces, ARefusedPieceThrowsAndTheKeptOnesStillRead) {
    const RoutedFile file("00000001.beats", 4 * kPiece);
    const std::filesystem::path& path = file.path;
    const std::string& bytes = file.bytes;
    const int reading = file.fd;
    FilePieces pieces;
    char read[8] = {};
    ASSERT_EQ(pieces.read(reading, path, 10, read, sizeof read), sizeof read);
    SilentFolderCalls silent(file.folder);
    EXPECT_THROW(pieces.read(reading, path, 3 * kPiece, read, sizeof read), EFolderUnreachable);
    silent.answer();
    ASSERT_EQ(pieces.read(reading, path, 20, read, sizeof read), sizeof read);
    EXPECT_EQ(std::string(read, sizeof read), bytes.substr(20, sizeof read));
    ASSERT_EQ(pieces.read(reading, path, 3 * kPiece, read, sizeof read), sizeof read);
    EXPECT_EQ(std::string(read, sizeof read), bytes.substr(3 * kPiece, sizeof read));
}

// A read made while another read of the same pieces waits for the door (a
// window painted meanwhile reads its data): each gives the file's bytes,
// whatever the one made during the wait did to the pieces kept (one kept
// made the latest again, a new one read, the walk the other steps on ended
// or stepped on itself), and every piece read gives the file's bytes after.
TEST(FilePieces, AReadMadeDuringAnotherReadsWaitGivesEachItsBytes) {
    struct Case {
        const char* name;
        std::size_t outer;   // where the read that waits reads
        std::size_t heldAt;  // where the door's read for it is held up
        std::size_t inner;   // where the read made during its wait reads
    };
    // Pieces 0, 2, 4 and 6 are kept before: a read that runs past the end
    // of the sixth is a walk's first step.
    const Case cases[] = {
        {"a new piece, a kept one meanwhile", 10 * kPiece + 5, 10 * kPiece, 2 * kPiece + 7},
        {"a new piece, another new one meanwhile", 10 * kPiece + 5, 10 * kPiece, 12 * kPiece + 3},
        {"a new piece, the same one meanwhile", 10 * kPiece + 5, 10 * kPiece, 10 * kPiece + 99},
        {"a walk's step, a read elsewhere meanwhile", 7 * kPiece - 10, 7 * kPiece, 4 * kPiece + 1},
        {"a walk's step, the same step meanwhile", 7 * kPiece - 10, 7 * kPiece, 7 * kPiece - 5},
    };
    constexpr std::size_t kRecord = 20;
    const RoutedFile file("00000001.beats", 16 * kPiece);
    const std::filesystem::path& path = file.path;
    const std::string& bytes = file.bytes;
    const int reading = file.fd;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FilePieces pieces;
        const auto readAt = [&pieces, reading, &path](std::size_t at) {
            std::string record(kRecord, '\0');
            record.resize(pieces.read(reading, path, static_cast<long long>(at), record.data(),
                                      record.size()));
            return record;
        };
        for (const std::size_t at : {0 * kPiece, 2 * kPiece, 4 * kPiece, 6 * kPiece})
            ASSERT_EQ(readAt(at), bytes.substr(at, kRecord));
        const auto gate = std::make_shared<Gate>();
        std::string inner;
        std::string outer;
        {
            const HeldRead slow(path, static_cast<long long>(c.heldAt), gate);
            const ReadDuringWait during([&] { inner = readAt(c.inner); }, gate);
            outer = readAt(c.outer);
        }
        EXPECT_TRUE(gate->enteredAndLetGo()) << "the read was held up";
        EXPECT_EQ(outer, bytes.substr(c.outer, kRecord));
        EXPECT_EQ(inner, bytes.substr(c.inner, kRecord));
        for (const std::size_t at :
             {0 * kPiece, 2 * kPiece, 4 * kPiece, 6 * kPiece, c.outer, c.inner, c.outer + kRecord})
            EXPECT_EQ(readAt(at), bytes.substr(at, kRecord)) << "at " << at;
    }
}

// The same through a stream (openInputFile): a read of the stream made
// while another read of it waits gives its bytes, the other its own, and
// the stream reads on after the other.
TEST(FileReads, AStreamReadMadeDuringAnotherOfItsReadsWaitGivesEachItsBytes) {
    struct Case {
        const char* name;
        bool outerByByte;  // the read that waits takes a byte (get), or a record
        std::size_t outer;
        std::size_t heldAt;
        std::size_t inner;
    };
    const Case cases[] = {
        {"a record, a kept piece meanwhile", false, 10 * kPiece + 5, 10 * kPiece, 2 * kPiece + 7},
        {"a byte, a new piece meanwhile", true, 10 * kPiece + 5, 10 * kPiece, 12 * kPiece + 3},
        {"a byte, the same piece meanwhile", true, 10 * kPiece + 5, 10 * kPiece, 10 * kPiece + 99},
    };
    constexpr std::size_t kRecord = 20;
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::filesystem::path path = folder / "00000001.ecg";
    const std::string bytes = numberedBytes(16 * kPiece);
    writeWholeFile(path, bytes);
    const RoutedHolding held(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = openInputFile(path);
        const auto readAt = [&in](std::size_t at) {
            std::string record(kRecord, '\0');
            in->seekg(static_cast<std::streamoff>(at));
            in->read(record.data(), static_cast<std::streamsize>(record.size()));
            record.resize(static_cast<std::size_t>(in->gcount()));
            return record;
        };
        ASSERT_EQ(readAt(2 * kPiece), bytes.substr(2 * kPiece, kRecord));
        const auto gate = std::make_shared<Gate>();
        std::string inner;
        std::string outer;
        {
            const HeldRead slow(path, static_cast<long long>(c.heldAt), gate);
            const ReadDuringWait during([&] { inner = readAt(c.inner); }, gate);
            in->seekg(static_cast<std::streamoff>(c.outer));
            if (c.outerByByte) {
                outer.assign(1, static_cast<char>(in->get()));
            } else {
                outer.assign(kRecord, '\0');
                in->read(outer.data(), static_cast<std::streamsize>(outer.size()));
            }
        }
        EXPECT_TRUE(gate->enteredAndLetGo()) << "the read was held up";
        ASSERT_TRUE(*in);
        EXPECT_EQ(outer, bytes.substr(c.outer, outer.size()));
        EXPECT_EQ(inner, bytes.substr(c.inner, kRecord));
        std::string next(kRecord, '\0');
        in->read(next.data(), static_cast<std::streamsize>(next.size()));
        EXPECT_EQ(next, bytes.substr(c.outer + outer.size(), kRecord)) << "read on after it";
    }
}

// What one open file keeps, its pieces and what the door's thread read on,
// measured as the memory allocated, stays within the bound the pieces
// state, through many short walks forward and a long one.
TEST(FilePieces, WhatOneFileKeepsStaysWithinTheBound) {
    // The pieces' list and the door's own bookkeeping.
    constexpr long long kBookkeeping = 64 * 1024;
    const std::size_t fileSize = 48 * kPiece;
    const RoutedFile file("00000001.ecg", fileSize);
    const std::filesystem::path& path = file.path;
    const std::string& bytes = file.bytes;
    const int reading = file.fd;
    // The door's next call waits for what its thread went on with.
    const auto doorDone = [&path] { heldCalls::make(path, [] { return 0; }); };
    doorDone();
    const long long before = allocatedBytes();
    long long most = 0;
    {
        FilePieces pieces;
        const auto measure = [&] {
            doorDone();
            most = std::max(most, allocatedBytes() - before);
        };
        for (std::size_t walkAt = 0; walkAt < 40; ++walkAt) {
            const std::size_t from = (walkAt * 7 % 40) * kPiece + 100;
            walk(pieces, reading, path, bytes, from, from + 2 * kPiece);
            measure();
        }
        for (std::size_t from = 0; from < fileSize; from += kPiece) {
            walk(pieces, reading, path, bytes, from, from + kPiece);
            measure();
        }
    }
    EXPECT_LE(most, static_cast<long long>(FilePieces::kKeptBytes) + kBookkeeping);
}

// A small file read through a stream to its end, as a table is read: the
// stream keeps about what the file holds, and no read is made past its end
// (the last read finds the end; nothing is read on).
TEST(FileReads, ASmallFileReadToItsEndKeepsAndReadsNoMoreThanItHolds) {
    constexpr long long kBookkeeping = 16 * 1024;
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::filesystem::path path = folder / "STUDIES";
    const std::string bytes = numberedBytes(2500);
    writeWholeFile(path, bytes);
    const RoutedHolding held(folder);
    const auto doorDone = [&path] { heldCalls::make(path, [] { return 0; }); };
    doorDone();
    auto furthest = std::make_shared<std::atomic<long long>>(0);
    FileSystemRules seen;
    seen.onPread = [furthest, name = path.string()](const std::string& read, off_t at) {
        if (read == name) *furthest = std::max<long long>(*furthest, at);
        return 0;
    };
    const ScopedFileSystemRules reads(seen);
    const long long before = allocatedBytes();

    const auto in = openInputFile(path);
    {
        std::string read;
        std::string chunk(64 * 1024, '\0');
        while (in->read(chunk.data(), static_cast<std::streamsize>(chunk.size())) ||
               in->gcount() > 0)
            read.append(chunk.data(), static_cast<std::size_t>(in->gcount()));
        EXPECT_EQ(read, bytes);
    }
    doorDone();

    EXPECT_LE(allocatedBytes() - before, static_cast<long long>(bytes.size()) + kBookkeeping);
    EXPECT_LE(furthest->load(), static_cast<long long>(bytes.size())) << "nothing read on";
}

// What the program wrote is what a stream through the door reads after it,
// as a std::ifstream reads it: after a seek back, on a read on, and byte by
// byte once the bytes the stream had at hand end.
TEST(FileReads, ARoutedStreamReadsWhatTheProgramWroteAfterItsLastRead) {
    enum class Then { SeekBack, ReadOn, ByteByByte };
    struct Case {
        const char* name;
        std::size_t writtenAt;
        Then then;
    };
    const Case cases[] = {
        {"a seek back", 100, Then::SeekBack},
        {"a read on", 20000, Then::ReadOn},
        {"byte by byte", 20000, Then::ByteByByte},
    };
    const TempFolder temp;
    const std::filesystem::path folder = madeFolder(temp / "database");
    const std::filesystem::path path = folder / "00000001.ecg";
    const RoutedHolding held(folder);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeWholeFile(path, std::string(64 * 1024, 'a'));
        const auto routed = openInputFile(path);
        const InputStream routedC = openInputStream(path);
        ASSERT_NE(routedC, nullptr);
        std::ifstream direct(path, std::ios::binary);
        // Each stream's read of `count` bytes.
        using Read = std::function<std::string(std::size_t count)>;
        const auto fromStream = [](std::istream& in, bool byByte) -> Read {
            return [&in, byByte](std::size_t count) {
                std::string got(count, '\0');
                if (byByte)
                    for (char& byte : got) byte = static_cast<char>(in.get());
                else
                    in.read(got.data(), static_cast<std::streamsize>(count));
                return got;
            };
        };
        const auto fromC = [&routedC](bool byByte) -> Read {
            return [stream = routedC.get(), byByte](std::size_t count) {
                std::string got(count, '\0');
                if (byByte)
                    for (char& byte : got) byte = static_cast<char>(std::fgetc(stream));
                else
                    got.resize(std::fread(got.data(), 1, count, stream));
                return got;
            };
        };
        const bool byByte = c.then == Then::ByteByByte;
        struct Door {
            const char* name;
            Read read;
            std::function<void(std::size_t)> seek;
        };
        const Door doors[] = {
            {"routed", fromStream(*routed, byByte),
             [&routed](std::size_t at) { routed->seekg(static_cast<std::streamoff>(at)); }},
            {"routed C stream", fromC(byByte),
             [&routedC](std::size_t at) {
                 fseeko(routedC.get(), static_cast<off_t>(at), SEEK_SET);
             }},
            {"std::ifstream", fromStream(direct, byByte),
             [&direct](std::size_t at) { direct.seekg(static_cast<std::streamoff>(at)); }},
        };
        for (const Door& door : doors) ASSERT_EQ(door.read(10), std::string(10, 'a')) << door.name;

        const int writing = openForWriting(path, Opening::Existing);
        writeAt(writing, path, static_cast<long long>(c.writtenAt), "BBBB", 4);
        closeFile(writing, path);

        for (const Door& door : doors) {
            std::string got;
            if (c.then == Then::SeekBack) {
                door.seek(c.writtenAt);
                got = door.read(4);
            } else {
                got = door.read(c.writtenAt + 4 - 10).substr(c.writtenAt - 10);
            }
            EXPECT_EQ(got, "BBBB") << door.name;
        }
    }
}

// The count of writes goes up once a write's bytes have landed: a read made
// while a write is held up (a server slow to take it) reads the bytes
// before it, and the first read after the write gives the bytes written.
TEST(FilePieces, AReadMadeWhileAWriteIsHeldUpIsReadAgainAfterIt) {
    const RoutedFile file("00000001.beats", kPiece);
    const std::filesystem::path& path = file.path;
    const std::string& bytes = file.bytes;
    const int reading = file.fd;
    const int writing = openForWriting(path, Opening::Existing);
    FilePieces pieces;
    const auto readAt100 = [&] {
        std::string read(4, '\0');
        read.resize(pieces.read(reading, path, 100, read.data(), read.size()));
        return read;
    };
    std::optional<std::string> during;
    {
        HungFolder server(file.folder, [](std::string_view call, const std::filesystem::path&) {
            return call == "pwrite";
        });
        heldFolders::setWaitWatcher([&](const std::filesystem::path&, bool waiting) {
            if (!waiting || during) return;
            during = readAt100();
            server.answer();
        });
        writeAt(writing, path, 100, "new!", 4);
        heldFolders::setWaitWatcher({});
    }
    EXPECT_EQ(during, bytes.substr(100, 4)) << "read while the write was held up";
    EXPECT_EQ(readAt100(), "new!");
    closeFile(writing, path);
}

// A read from memory gives what a read of the file gives there, all of it or
// up to the file's end, where the file system reads so (a local disk's);
// none once a byte is no longer in memory.
TEST(FileReads, AReadFromMemoryGivesTheFilesBytesOrNone) {
    const TempFolder temp;
    const std::filesystem::path path = temp / "00000001.beats";
    const std::string bytes = numberedBytes(3 * kPiece + 5);
    writeWholeFile(path, bytes);
    const bool local = heldFolders::diskOf(temp.path())->local;
    const int fd = openForReading(path);
    ASSERT_GE(fd, 0);
    struct Case {
        const char* name;
        long long at;
        std::size_t size;
        std::size_t held;
    };
    const auto size = static_cast<long long>(bytes.size());
    for (const Case& c : {Case{"inside", 100, 2 * kPiece, 2 * kPiece},
                          Case{"on past the end", kPiece, 3 * kPiece, 2 * kPiece + 5},
                          Case{"at the end", size, 10, 0}, Case{"past the end", size + 1, 10, 0},
                          Case{"nothing asked", 5, 0, 0}}) {
        std::string read(c.size, '\0');
        const std::optional<std::size_t> got = readFromMemory(fd, c.at, read.data(), c.size);
        ASSERT_TRUE(got || !local) << c.name;
        if (!got) continue;
        EXPECT_EQ(*got, c.held) << c.name;
        EXPECT_EQ(read.substr(0, *got),
                  bytes.substr(std::min(bytes.size(), std::size_t(c.at)), *got))
            << c.name;
    }
    if (local) {
        // Written out, then let go of by the system: read from the disk. The
        // system may read the pages in again of its own (its read-ahead), and
        // then they are the file's bytes.
        bool none = false;
        for (int tried = 0; tried < kLettingGoTries && !none; ++tried) {
            ASSERT_NO_FATAL_FAILURE(letGoOfPages(fd));
            std::string read(kPiece, '\0');
            const std::optional<std::size_t> got = readFromMemory(fd, 0, read.data(), read.size());
            none = !got;
            if (got) {
                EXPECT_EQ(read.substr(0, *got), bytes.substr(0, *got));
            }
        }
        EXPECT_TRUE(none) << "the bytes of pages let go of are given";
    }
    closeFile(fd, path);
}

// Under a folder held on a local disk, the window's reads of bytes the
// system holds in memory are made where they are asked, as a read outside
// held folders is: no read crosses, each gives the file's bytes. Bytes it
// would read from the disk cross. Elsewhere every read crosses.
TEST(FileReads, BytesInMemoryUnderALocalDisksFolderAreReadWithoutCrossing) {
    const RoutedFile file("00000001.beats", 4 * kOwnRead + 7, true);
    const bool local = heldFolders::readsFromMemory(file.path);
    struct Case {
        const char* name;
        std::function<std::string()> read;
        std::string bytes;
    };
    FilePieces pieces;
    const auto piecesRead = [&](long long at, std::size_t size) {
        std::string read(size, '\0');
        read.resize(pieces.read(file.fd, file.path, at, read.data(), size));
        return read;
    };
    const auto in = openInputFile(file.path);
    const InputStream stream = openInputStream(file.path);
    ASSERT_TRUE(*in);
    ASSERT_NE(stream, nullptr);
    const std::string& bytes = file.bytes;
    const std::vector<Case> cases = {
        {"a record", [&] { return piecesRead(kPiece - 100, 232); },
         bytes.substr(kPiece - 100, 232)},
        {"a long read", [&] { return piecesRead(5, kOwnRead + 3); }, bytes.substr(5, kOwnRead + 3)},
        {"on past the end", [&] { return piecesRead(4 * kOwnRead, kPiece); },
         bytes.substr(4 * kOwnRead)},
        {"a stream to its end",
         [&] {
             std::ostringstream whole;
             whole << in->rdbuf();
             return whole.str();
         },
         bytes},
        {"a C stream",
         [&] {
             std::string read(kPiece + 3, '\0');
             read.resize(std::fread(read.data(), 1, read.size(), stream.get()));
             return read;
         },
         bytes.substr(0, kPiece + 3)}};
    for (const Case& c : cases) {
        const unsigned long long before = heldCalls::callsHandedOver();
        EXPECT_EQ(c.read(), c.bytes) << c.name;
        if (local)
            EXPECT_EQ(heldCalls::callsHandedOver() - before, 0U) << c.name;
        else
            EXPECT_GT(heldCalls::callsHandedOver() - before, 0U) << c.name;
    }
    if (!local) return;
    // Pages the system read in again of its own (its read-ahead) before the
    // read are read from memory: let go of again until the read finds none.
    unsigned long long crossed = 0;
    for (int tried = 0; tried < kLettingGoTries && crossed == 0; ++tried) {
        ASSERT_NO_FATAL_FAILURE(letGoOfPages(file.fd));
        const unsigned long long before = heldCalls::callsHandedOver();
        EXPECT_EQ(piecesRead(3 * kOwnRead, kOwnRead), bytes.substr(3 * kOwnRead, kOwnRead));
        crossed = heldCalls::callsHandedOver() - before;
    }
    EXPECT_EQ(crossed, 1U) << "bytes read from the disk cross";
}

}  // namespace platform
