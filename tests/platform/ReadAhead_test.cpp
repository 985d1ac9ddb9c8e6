#include "platform/files/ReadAhead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/FileReads.h"
#include "platform/files/FileWrites.h"
#include "tests/support/TempFolder.h"

namespace {

// What a taker gets of the bytes read on: only where they were read from,
// once, cut where the file ended, put after the bytes it keeps, whether the
// buffers are exchanged (taken where the room left is) or copied.
TEST(ReadAhead, ATakerGetsTheBytesReadOnAfterThoseItKeeps) {
    const TempFolder temp;
    const std::filesystem::path path = temp / "00000001.beats";
    std::string bytes(1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    writeWholeFile(path, bytes);
    const int fd = platform::openForReading(path);
    ASSERT_GE(fd, 0);
    constexpr std::size_t kRoom = 16;
    struct Case {
        const char* name;
        long long readOnAt;
        std::size_t readOn;
        long long takenAt;
        std::size_t into;
        std::size_t size;
        std::size_t taken;
    };
    const Case cases[] = {
        {"where the room is", 100, 300, 100, kRoom, 300, 300},
        {"elsewhere in the buffer", 100, 300, 100, 40, 300, 300},
        {"fewer than were read on", 100, 300, 100, kRoom, 120, 120},
        {"more than were read on", 100, 300, 100, kRoom, 500, 300},
        {"past the file's end", 900, 300, 900, kRoom, 300, 100},
        {"from another place", 100, 300, 101, kRoom, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ReadAhead ahead(kRoom, kRoom + c.readOn);
        ahead.readOn(fd, c.readOnAt, c.readOn);
        platform::ReadBytes buffer(c.into + c.size, 'k');
        ASSERT_EQ(ahead.take(c.takenAt, buffer, c.into, c.size), c.taken);
        ASSERT_GE(buffer.size(), c.into + c.size);
        EXPECT_EQ(std::string(buffer.data(), c.into), std::string(c.into, 'k')) << "kept";
        EXPECT_EQ(std::string(buffer.data() + c.into, c.taken),
                  bytes.substr(static_cast<std::size_t>(c.takenAt), c.taken));
        EXPECT_EQ(ahead.take(c.takenAt, buffer, c.into, c.size), 0U) << "taken once";
    }
    platform::closeFile(fd, path);
}

}  // namespace
