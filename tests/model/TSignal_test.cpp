/*
 * Checks what a signal promises to those who read it, append to it or observe it. Samples come in
 * as interleaved bytes or as one array per channel, and are read back through cached blocks, with
 * 0 for whatever lies outside the recording. A changed sample count makes a loaded tail block
 * stale, so appends and the cache have to work together. The other tests cover the accepted
 * formats, the conversions that depend on them, the marker value derived from a version text, and
 * observers that come, go or throw while a notification runs.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "model/TSignalObserver.h"
#include "platform/Errors.h"
#include "tests/support/MemorySignal.h"

namespace {

constexpr int kSignalBlock = TSignal::kBlockSize;

// Sample i is i % 100, which fits a signed byte and tells neighbouring samples apart.
std::vector<int> ramp(int count) {
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(i % 100);
    return values;
}

// ------------------------------------------------------------ every sample

TEST(TSignalSamples, EverySampleIsReadableAndNothingPastTheLast) {
    MemorySignal signal(250, {ramp(10000)});
    EXPECT_EQ(signal.getSampleCount(), 10000);
    EXPECT_EQ(signal.getTailLength(), 10000 - 2 * kSignalBlock);
    EXPECT_EQ(signal.getBlockCount(), 3);
    EXPECT_EQ(signal.getSample(0, 8191), 8191 % 100);
    EXPECT_EQ(signal.getSample(0, 8192), 8192 % 100);
    EXPECT_EQ(signal.getSample(0, 9999), 9999 % 100);
    EXPECT_EQ(signal.getSample(0, -1), 0);
    EXPECT_EQ(signal.getSample(0, 10000), 0);
}

TEST(TSignalSamples, ReadStopsAtTheLastSample) {
    MemorySignal signal(250, {ramp(10000)});
    // Filled with -1 so that an element the read never wrote cannot pass for a zero.
    std::vector<double> out(300, -1.0);
    signal.readSamples(0, 9800, 300, out.data());
    // Samples 9800 to 9999 fill 200 elements; the other 100 lie past the end and must be written
    // as zeros.
    for (int i = 0; i < 300; ++i) EXPECT_EQ(out[i], i < 200 ? (9800 + i) % 100 : 0.0) << i;
}

// The tail block holds zeros after the last sample and is dropped when the
// count changes, so an append is seen, also when it completes the block.
TEST(TSignalSamples, TheTailBlockFollowsAppends) {
    MemorySignal signal(250, {ramp(10000)});
    std::vector<double> out(4, -1.0);
    // Loads the tail block with its padding zeros; without this read the append would have nothing
    // stale to drop.
    signal.readSamples(0, 9998, 4, out.data());
    EXPECT_EQ(out, (std::vector<double>{98, 99, 0, 0}));

    std::vector<signed char> more(10, 7);
    signal.appendSamples(more.data(), static_cast<int>(more.size()));
    EXPECT_EQ(signal.getSample(0, 10000), 7);
    EXPECT_EQ(signal.getSample(0, 9999), 9999 % 100);
    EXPECT_EQ(signal.getSample(0, 10010), 0);

    // Just enough samples to complete the third block: the block count stays 3 while the tail
    // length becomes 0.
    std::vector<signed char> rest(3 * kSignalBlock - 10010, 5);
    signal.appendSamples(rest.data(), static_cast<int>(rest.size()));
    EXPECT_EQ(signal.getBlockCount(), 3);
    EXPECT_EQ(signal.getTailLength(), 0);
    EXPECT_EQ(signal.getSample(0, 3 * kSignalBlock - 1), 5);
    // A dropped tail block must be freed as well, or more blocks would be live than listed.
    EXPECT_EQ(signal.getLiveBlockCount(), static_cast<int>(signal.getLoadedBlockCount()));
}

// A tail block still referenced across an append keeps the zeros it was
// loaded with; once released, the next read sees the new samples.
TEST(TSignalSamples, AReferencedTailBlockIsDroppedOnlyOnTheNextChange) {
    MemorySignal signal(250, {ramp(5000)});
    const auto* held = static_cast<const signed char*>(signal.getBlock(0, 1));
    ASSERT_NE(held, nullptr);
    std::vector<signed char> more(4, 9);
    // The append must leave block 1 alone, because `held` still points into it.
    signal.appendSamples(more.data(), 4);
    EXPECT_EQ(held[5000 - kSignalBlock], 0);
    signal.releaseBlock(0, 1);
    // The release alone reloads nothing: the block is still loaded with its old zeros, and it
    // takes the next append to drop it.
    EXPECT_EQ(signal.getSample(0, 5000), 0);
    signal.appendSamples(more.data(), 4);
    EXPECT_EQ(signal.getSample(0, 5000), 9);
    // 5000 + 4 + 4 samples make 5007 the last index.
    EXPECT_EQ(signal.getSample(0, 5007), 9);
}

TEST(TSignalSamples, EachBlockHoldsItsRecordedSamples) {
    struct Case {
        int samples, block, expected;
    };
    // At exactly 2 * kSignalBlock samples the tail length is 0, yet block 1 is full, so the tail
    // length alone cannot give the size of the last block. Indexes before the first block or past
    // the last hold nothing.
    for (const Case& c : {Case{10000, 0, kSignalBlock}, Case{10000, 1, kSignalBlock},
                          Case{10000, 2, 10000 - 2 * kSignalBlock}, Case{10000, 3, 0},
                          Case{10000, -1, 0}, Case{2 * kSignalBlock, 1, kSignalBlock},
                          Case{2 * kSignalBlock, 2, 0}, Case{1, 0, 1}, Case{0, 0, 0}}) {
        MemorySignal signal(250, {ramp(c.samples)});
        EXPECT_EQ(signal.getBlockCount(), (c.samples + kSignalBlock - 1) / kSignalBlock)
            << c.samples;
        EXPECT_EQ(signal.getBlockSamples(c.block), c.expected) << c.samples << " " << c.block;
    }
}

TEST(TSignalSamples, ReadBeforeTheStartGivesZeros) {
    MemorySignal signal(250, {ramp(kSignalBlock)});
    std::vector<double> out(10, -1.0);
    // Five of the ten positions lie before sample 0, so the ramp starts at out[5].
    signal.readSamples(0, -5, 10, out.data());
    EXPECT_EQ(out, (std::vector<double>{0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
}

TEST(TSignalSamples, ReadAcrossBlocksTakesEachBlockOnce) {
    MemorySignal signal(250, {ramp(3 * kSignalBlock)});
    std::vector<double> out(2 * kSignalBlock + 2);
    // Starting in the middle of block 0, two blocks and two samples reach into block 2. Three
    // loads are therefore expected, with no block fetched twice.
    signal.readSamples(0, kSignalBlock / 2, static_cast<int>(out.size()), out.data());
    EXPECT_EQ(signal.getLoadCount(), 3);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], (kSignalBlock / 2 + static_cast<int>(i)) % 100) << i;
    // The read must give back the references it took, or the block could never be evicted.
    EXPECT_EQ(signal.getBlockRefCount(0, 1), 0);
}

TEST(TSignalSamples, ReadsThatWriteOnlyZerosOrNothing) {
    MemorySignal signal(250, {ramp(kSignalBlock), ramp(kSignalBlock)});
    struct Case {
        int channel, start, count;
    };
    // A range that ends before sample 0, one that starts just past the last sample, and two
    // channels that do not exist.
    for (const Case& c :
         {Case{0, -20, 5}, Case{0, kSignalBlock, 4}, Case{4, 0, 6}, Case{-1, 0, 6}}) {
        std::vector<double> out(8, -1.0);
        signal.readSamples(c.channel, c.start, c.count, out.data());
        // Elements from `count` on must keep their -1: the read writes exactly as many as asked
        // for.
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(out[i], i < c.count ? 0.0 : -1.0) << c.channel << " " << c.start << " " << i;
    }
    std::vector<double> out(2, -1.0);
    // A count of zero or less must not touch the buffer at all.
    signal.readSamples(0, 0, 0, out.data());
    signal.readSamples(0, 0, -3, out.data());
    EXPECT_EQ(out, (std::vector<double>{-1.0, -1.0}));
    EXPECT_EQ(signal.getSample(7, 0), 0);
}

// ----------------------------------------------------------------- appends

TEST(TSignalAppend, InterleavedFramesCountOnceComplete) {
    MemorySignal signal(250, 3);
    std::vector<signed char> bytes(8192, 5);
    // 8192 bytes over 3 channels are 2730 whole frames and 2 bytes left over, which must be kept
    // for the next append.
    signal.appendSamples(bytes.data(), 8192);
    EXPECT_EQ(signal.getSampleCount(), 2730);
    EXPECT_EQ(signal.getBlockCount(), 1);
    EXPECT_EQ(signal.getSample(2, 2729), 5);
    // Channel 0's byte of frame 2730 has arrived, but it stays unreadable until the frame is
    // complete.
    EXPECT_EQ(signal.getSample(0, 2730), 0);
    signal.appendSamples(bytes.data(), 1);  // completes frame 2730
    EXPECT_EQ(signal.getSampleCount(), 2731);
    EXPECT_EQ(signal.getSample(0, 2730), 5);
}

TEST(TSignalAppend, AppendedChannelArraysAreReadable) {
    MemorySignal signal(250, {ramp(kSignalBlock), ramp(kSignalBlock)});
    std::vector<signed char> a(kSignalBlock, 11);
    std::vector<signed char> b(kSignalBlock, -12);
    const signed char* arrays[] = {a.data(), b.data()};
    // The count here is per channel, whereas appendSamples takes the number of bytes of all
    // channels together.
    signal.appendChannelSamples(arrays, kSignalBlock);
    EXPECT_EQ(signal.getBlockCount(), 2);
    EXPECT_EQ(signal.getSample(0, kSignalBlock), 11);
    EXPECT_EQ(signal.getSample(1, 2 * kSignalBlock - 1), -12);
}

// A test-only window onto the sample-count guard: the tail needs a block of
// the table too.
class CountProbe : public MemorySignal {
public:
    CountProbe() : MemorySignal(250, 1) {}
    using TSignal::setSampleCount;
};

TEST(TSignalFormat, MoreThan32768BlocksPerChannelAreRefused) {
    CountProbe signal;
    const long long full = 32768LL * kSignalBlock;
    // One sample short of full, the partial tail already takes the last block, so both counts give
    // 32768 blocks.
    signal.setSampleCount(full - 1);
    EXPECT_EQ(signal.getBlockCount(), 32768);
    signal.setSampleCount(full);
    EXPECT_EQ(signal.getBlockCount(), 32768);
    EXPECT_THROW(signal.setSampleCount(full + 1), EHolterError);
    EXPECT_THROW(signal.setSampleCount(-1), EHolterError);
    // A refused count must leave the previous one in place.
    EXPECT_EQ(signal.getSampleCount(), full);
    signal.setSampleCount(0);
}

TEST(TSignalFormat, ChannelCountAndRateAreChecked) {
    EXPECT_THROW(MemorySignal(250, 0), EHolterError);
    // One to four channels are accepted, so 5 is the first count too many.
    EXPECT_THROW(MemorySignal(250, 5), EHolterError);
    EXPECT_THROW(MemorySignal(0, 1), EHolterError);
    EXPECT_NO_THROW(MemorySignal(100, 4));
}

// ------------------------------------------------------------ format values

TEST(TSignalFormat, SecondsToSamplesTruncatesTowardZero) {
    MemorySignal signal(250, 1);
    // The expected values fit half a sample being added before the cut: 0.002 s is 0.5 samples and
    // gives 1, 0.0019 s is 0.475 and gives 0, and -0.011 s is -2.75, which becomes -2.25 and gives
    // -2. Results too large for an int stop at its limits, and a NaN gives 0.
    const std::vector<std::pair<double, int>> cases = {
        {1.0, 250},  {0.002, 1},      {0.0019, 0},      {-0.011, -2},
        {-0.002, 0}, {1e12, INT_MAX}, {-1e12, INT_MIN}, {std::nan(""), 0}};
    for (const auto& [seconds, samples] : cases)
        EXPECT_EQ(signal.secondsToSamples(seconds), samples) << seconds;
}

TEST(TSignalFormat, DurationAndSecondsFollowTheRate) {
    MemorySignal signal(250, {ramp(1000)});
    EXPECT_DOUBLE_EQ(signal.getDuration(), 4.0);
    EXPECT_DOUBLE_EQ(signal.samplesToSeconds(125), 0.5);
}

TEST(TSignalFormat, ResolutionAndRangeSetEveryScale) {
    MemorySignal signal(250, 2);
    // The scale is the width of the range divided by 2 to the power of the resolution. A new
    // signal has a width of 2 and 256 steps, as with 8 bits.
    EXPECT_DOUBLE_EQ(signal.getChannel(1)->getScale(), 2.0 / 256);
    signal.setResolution(12);
    EXPECT_DOUBLE_EQ(signal.getChannel(0)->getScale(), 2.0 / 4096);
    // The width is now 8 and the 12 bits set before stay in force, giving 8 / 4096.
    signal.setRange(-4.0, 4.0);
    EXPECT_DOUBLE_EQ(signal.getChannel(1)->getScale(), 8.0 / 4096);
    EXPECT_DOUBLE_EQ(signal.getChannel(1)->getMin(), -4.0);
    // 2 to the power of 40 does not fit a 32-bit int, so the number of steps must not be computed
    // in one.
    signal.setResolution(40);
    EXPECT_DOUBLE_EQ(signal.getChannel(0)->getScale(), 8.0 / std::ldexp(1.0, 40));
}

TEST(TSignalFormat, ChannelsAndNames) {
    MemorySignal signal(250, 3);
    EXPECT_EQ(signal.getChannel(3), nullptr);
    EXPECT_EQ(signal.getChannel(-1), nullptr);
    TChannel* channel = signal.getChannel(2);
    EXPECT_EQ(channel->getIndex(), 2);
    EXPECT_EQ(channel->getSignal(), &signal);
    EXPECT_STREQ(channel->getName(), "");
    channel->setName("V5");
    EXPECT_STREQ(channel->getName(), "V5");
    // A null name must read back as an empty string, never as a null pointer.
    channel->setName(nullptr);
    EXPECT_STREQ(channel->getName(), "");
}

TEST(TSignalMarker, StartsAsTheValueNoSampleReaches) {
    MemorySignal signal(250, 1);
    // Samples are signed bytes, so none can equal -8192, while -128 is a value they can hold.
    EXPECT_EQ(signal.getMarkerValue(), -8192);
    signal.setMarkerValue(-128);
    EXPECT_EQ(signal.getMarkerValue(), -128);
}

TEST(TSignalMarker, VersionsAboveThreeMarkWithMinus128) {
    MemorySignal signal(250, 1);
    // The whole text, apart from white space around it, has to be a number above 3. So 3.01 counts
    // and 3.0 does not, and a text with anything else in it, such as 4abc or 4 5, falls back to
    // -8192.
    const std::vector<std::pair<std::string, int>> cases = {
        {"4", -128},     {"3.5", -128},    {"  4  ", -128}, {"\t4\r\n", -128}, {"+4", -128},
        {"3.01", -128},  {"3", -8192},     {"3.0", -8192},  {"V4", -8192},     {"", -8192},
        {"4abc", -8192}, {"1.2.3", -8192}, {"inf", -8192},  {"4 5", -8192},    {"-4", -8192}};
    for (const auto& [version, marker] : cases) {
        // Starting from 0 shows that a rejected version sets -8192 too, instead of leaving the old
        // value.
        signal.setMarkerValue(0);
        signal.setMarkerFromVersion(version);
        EXPECT_EQ(signal.getMarkerValue(), marker) << '"' << version << '"';
    }
}

TEST(TSignalMarker, TheDecimalPointDoesNotDependOnTheLocale) {
    // Copied into a string because a later setlocale call may overwrite the text it returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Spanish writes the decimal point as a comma, so a parser that follows the locale would stop
    // after the 3 of 3.5.
    if (std::setlocale(LC_ALL, "es_ES.UTF-8") == nullptr)
        GTEST_SKIP() << "no Spanish locale installed";
    MemorySignal signal(250, 1);
    signal.setMarkerFromVersion("3.5");
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(signal.getMarkerValue(), -128);
}

// --------------------------------------------------------------- observers

class Observer : public TSignalObserver {
public:
    explicit Observer(std::function<void()> onChange = {}) : onChange(std::move(onChange)) {}
    void signalChanged() override {
        // Counted before the callback runs, so a call that throws is included.
        ++calls;
        // The callback may delete this observer, so nothing after it may touch a member.
        if (onChange) onChange();
    }
    int calls = 0;
    std::function<void()> onChange;
};

TEST(TSignalObservers, AppendsAndChangesNotifyEveryObserverInOrder) {
    MemorySignal signal(250, 1);
    std::string order;
    Observer a([&] { order += 'a'; });
    Observer b([&] { order += 'b'; });
    signal.addObserver(&a);
    signal.addObserver(&b);
    const signed char byte = 1;
    signal.appendSamples(&byte, 1);
    const signed char* arrays[] = {&byte};
    signal.appendChannelSamples(arrays, 1);
    signal.notifyChanged();
    // Two appends and one direct notification make three rounds, with `a` before `b` in each.
    EXPECT_EQ(order, "ababab");
}

TEST(TSignalObservers, RemovalDropsEveryRegistration) {
    MemorySignal signal(250, 1);
    Observer a;
    Observer b;
    signal.addObserver(&a);
    signal.addObserver(&a);
    signal.addObserver(&b);
    signal.notifyChanged();
    // Registered twice, `a` is called twice in one round; the single removal below must drop both
    // entries.
    EXPECT_EQ(a.calls, 2);
    signal.removeObserver(&a);
    signal.notifyChanged();
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(b.calls, 2);
}

TEST(TSignalObservers, AnObserverRemovedDuringANotificationIsNotCalled) {
    MemorySignal signal(250, 1);
    Observer c;
    Observer b;
    // `a` runs first and removes an observer whose turn is still to come. `c`, next in line, must
    // be neither skipped nor called twice.
    Observer a([&] { signal.removeObserver(&b); });
    signal.addObserver(&a);
    signal.addObserver(&b);
    signal.addObserver(&c);
    signal.notifyChanged();
    EXPECT_EQ(b.calls, 0);
    EXPECT_EQ(c.calls, 1);
    signal.notifyChanged();
    EXPECT_EQ(a.calls, 2);
    EXPECT_EQ(c.calls, 2);
}

TEST(TSignalObservers, AnObserverMayRemoveItselfAndDie) {
    MemorySignal signal(250, 1);
    Observer last;
    auto dying = std::make_unique<Observer>();
    // Set after construction because the callback needs `dying` itself. It unregisters before the
    // reset; the other way round the signal would be left with a dangling pointer.
    dying->onChange = [&] {
        signal.removeObserver(dying.get());
        dying.reset();
    };
    signal.addObserver(dying.get());
    signal.addObserver(&last);
    signal.notifyChanged();
    signal.notifyChanged();
    EXPECT_EQ(dying, nullptr);
    EXPECT_EQ(last.calls, 2);
}

TEST(TSignalObservers, AnObserverAddedDuringANotificationJoinsTheNextOne) {
    MemorySignal signal(250, 1);
    Observer late;
    Observer first([&] {
        // In the second round `late` still has no calls when `first` runs, so it is added once
        // more. That new entry waits for a third round, which is why one call is expected and not
        // two.
        if (late.calls == 0) signal.addObserver(&late);
    });
    signal.addObserver(&first);
    signal.notifyChanged();
    EXPECT_EQ(late.calls, 0);
    signal.notifyChanged();
    EXPECT_EQ(late.calls, 1);
}

TEST(TSignalObservers, AThrowingObserverLeavesTheListUsable) {
    MemorySignal signal(250, 1);
    Observer b;
    Observer a([&] {
        // The removal happens in a round that the exception then cuts short; it must hold all the
        // same, so `b` is never called.
        signal.removeObserver(&b);
        throw EHolterError("boom");
    });
    signal.addObserver(&a);
    signal.addObserver(&b);
    EXPECT_THROW(signal.notifyChanged(), EHolterError);
    // Without this the next notification would throw again.
    signal.removeObserver(&a);
    signal.notifyChanged();
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(b.calls, 0);
}

}  // namespace
