#include "platform/FileReads.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "tests/support/TempFolder.h"

namespace platform {

namespace {

const std::string kReadBytes("first\r\nsec\0nd\xff", 14);

// What each door gives for a file holding kReadBytes, a missing name and a folder.
struct DoorReadCase {
    const char* name;
    bool opens;
    std::string bytes;  // what is read when it opens
};

}  // namespace

TEST(FileReads, EachDoorReadsTheBytesOrTellsTheFileDidNotOpen) {
    const TempFolder temp;
    writeWholeFile(temp / "file", kReadBytes);
    std::filesystem::create_directory(temp / "folder");
    const DoorReadCase cases[] = {
        {"file", true, kReadBytes}, {"missing", false, ""}, {"folder", true, ""}};
    for (const DoorReadCase& c : cases) {
        const std::filesystem::path path = temp / c.name;
        const auto whole = readEntireFile(path);
        EXPECT_EQ(whole.has_value(), c.opens) << c.name;
        EXPECT_EQ(whole.value_or(""), c.bytes) << c.name;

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

}  // namespace platform
