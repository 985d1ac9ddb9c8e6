#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/Errors.h"
#include "tests/support/TempFolder.h"
#include "tests/support/UnprivilegedRun.h"

using namespace platform;

namespace {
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
