#include "tools/demo_study/TRawSamples.h"

#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <streambuf>
#include <string>

#include "tests/support/MemorySignal.h"

namespace {

// A stream whose every read fails, as a file on a failing disk.
class FailingBuffer : public std::streambuf {
protected:
    int_type underflow() override { throw std::ios_base::failure("read error"); }
};

}  // namespace

// Only whole frames are samples: a recording that ends before its first
// one holds none, and a part of a frame at its end is left out.
TEST(RawSamples, WholeFramesAreTheSamples) {
    const struct {
        const char* name;
        int channels;
        std::size_t bytes;
        int samples;
    } cases[] = {
        {"nothing", 2, 0, 0},
        {"half a frame", 2, 1, 0},
        {"less than a frame of four channels", 4, 3, 0},
        {"one frame", 3, 3, 1},
        {"a block and a part of a frame", 2, 2 * 4096 + 1, 4096},
        {"blocks and a frame", 2, 2 * 3 * 4096 + 2, 3 * 4096 + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes(c.bytes, '\0');
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 100);
        std::istringstream raw(bytes);
        TRawSamples samples(raw, c.channels);
        EXPECT_EQ(samples.empty(), c.samples == 0);
        EXPECT_FALSE(samples.unreadable());
        MemorySignal signal(250, c.channels);
        samples.appendTo(signal);
        ASSERT_EQ(signal.getSampleCount(), c.samples);
        for (int index = 0; index < c.samples; ++index)
            for (int channel = 0; channel < c.channels; ++channel)
                ASSERT_EQ(signal.getSample(channel, index), (index * c.channels + channel) % 100)
                    << index << " " << channel;
    }
}

// A recording whose first read fails is told as unreadable, not as empty of
// samples.
TEST(RawSamples, AFailedReadIsUnreadable) {
    FailingBuffer failing;
    std::istream raw(&failing);
    const TRawSamples samples(raw, 2);
    EXPECT_TRUE(samples.empty());
    EXPECT_TRUE(samples.unreadable());
}
