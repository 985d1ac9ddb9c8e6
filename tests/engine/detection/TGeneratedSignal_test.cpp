/*
 * Exercises a signal whose samples are a filter's output over another signal, together with the
 * three-block window through which that filter reads its source. Sources are built in memory from
 * ramps or constants, so each expected value can be worked out from the sample index. A filter and
 * its source are declared before the generated signal that uses their addresses, and so outlive
 * it. The tests follow reads from the outer signal through filter and window to the source, then
 * check growth notifications, deregistration and refused constructor arguments.
 */
#include "engine/detection/TGeneratedSignal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "engine/detection/TAmplifyFilter.h"
#include "engine/detection/TConvolutionFilter.h"
#include "platform/Errors.h"
#include "tests/support/MemorySignal.h"

namespace {

using Signal8 = TGeneratedSignal<signed char, signed char>;
using SignalD = TGeneratedSignal<signed char, double>;

// Values cycle through -100 to 99 every 200 samples. They fit a signed char and never reach -128,
// which the tests use as a marker, and neighbouring samples differ, so an index that is off by one
// shows up.
std::vector<int> ramp(int n) {
    std::vector<int> v(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = i % 200 - 100;
    return v;
}

// Writes fixed doubles, to check the double form's truncation.
class ConstantFilter : public TFilter<signed char, double> {
public:
    void apply(TFilterWindow<signed char>& window, double* output) override {
        // 300.7 lies outside the signed char range and -2.9 has a fraction, so both the untouched
        // double and the shortened integer can be told apart.
        for (int i = 0; i < window.getLength(); ++i) output[i] = i % 2 == 0 ? 300.7 : -2.9;
    }
};

}  // namespace

TEST(TFilterWindowTest, ViewsThreeBlocksAndHoldsOneReferenceEach) {
    MemorySignal source(250, {ramp(3 * 4096)});
    {
        // The inner scope ends the window's life before the last check, which expects the
        // reference counts back at zero.
        TFilterWindow<signed char> window(&source);
        window.moveTo(0, 0);
        EXPECT_EQ(window.at(-1), 0);  // no previous block at block 0
        EXPECT_EQ(window.at(5), source.getSample(0, 5));
        EXPECT_EQ(window.at(4096), source.getSample(0, 4096));
        // At block 0 the window reaches only to the end of block 1. The source does hold 92 at
        // index 8192, so the 0 comes from the window's limit and not from the data.
        EXPECT_EQ(window.at(2 * 4096), 0);
        window.moveTo(0, 1);
        EXPECT_EQ(window.at(-1), source.getSample(0, 4095));
        // Blocks 0 and 1 were already in view before the move, so a count of 1 shows that moving
        // on does not take a second reference to a block that stays in view.
        EXPECT_EQ(source.getBlockRefCount(0, 0), 1);
        EXPECT_EQ(source.getBlockRefCount(0, 1), 1);
        EXPECT_EQ(source.getBlockRefCount(0, 2), 1);
        std::vector<int> gathered(10);
        // The end is exclusive, giving ten values. Relative to block 1 the previous block starts
        // at -4096, so -4101 to -4097 read 0 and the next five are the first ramp values.
        window.gather(-4101, -4091, gathered.data());
        EXPECT_EQ(gathered, (std::vector<int>{0, 0, 0, 0, 0, -100, -99, -98, -97, -96}));
    }
    EXPECT_EQ(source.getBlockRefCount(0, 0) + source.getBlockRefCount(0, 1) +
                  source.getBlockRefCount(0, 2),
              0);
}

TEST(TGeneratedSignalTest, TakesTheSourceFormatButNotThePacemakerFlag) {
    MemorySignal source(250, {ramp(10000), ramp(10000)});
    source.setPacemaker(true);
    source.setMarkerValue(-128);
    source.getChannel(1)->setName("V5");
    source.getChannel(1)->setRange(-2.0, 3.0);
    TAmplifyFilter unity(1.0);
    Signal8 signal(&source, &unity);
    EXPECT_EQ(signal.getChannelCount(), 2);
    EXPECT_EQ(signal.getSampleRate(), 250);
    EXPECT_EQ(signal.getSampleCount(), 10000);
    // 10000 samples are two full blocks of 4096 and a last one of 1808, which counts as a block
    // too.
    EXPECT_EQ(signal.getBlockCount(), 3);
    EXPECT_EQ(signal.getMarkerValue(), -128);
    EXPECT_FALSE(signal.getPacemaker());
    EXPECT_STREQ(signal.getChannel(1)->getName(), "V5");
    EXPECT_DOUBLE_EQ(signal.getChannel(1)->getScale(), source.getChannel(1)->getScale());
}

TEST(TGeneratedSignalTest, ServesEverySampleAndNothingPastTheLast) {
    MemorySignal source(250, {ramp(10000)});
    TAmplifyFilter unity(1.0);
    Signal8 signal(&source, &unity);
    EXPECT_EQ(signal.getSample(0, 8191), source.getSample(0, 8191));
    EXPECT_EQ(signal.getSample(0, 8192), source.getSample(0, 8192));  // the partial last block
    EXPECT_EQ(signal.getSample(0, 9999), source.getSample(0, 9999));
    EXPECT_EQ(signal.getSample(0, 10000), 0);
    EXPECT_EQ(signal.getSample(0, -1), 0);
    // The buffer starts at 7.0 so that positions outside the signal must really be overwritten
    // with 0. Reading five samples from -3 gives three zeros, then samples 0 and 1.
    std::vector<double> out(5, 7.0);
    signal.readSamples(0, -3, 5, out.data());
    EXPECT_EQ(out, (std::vector<double>{0, 0, 0, -100, -99}));
    signal.readSamples(0, 9998, 5, out.data());
    EXPECT_EQ(out, (std::vector<double>{static_cast<double>(source.getSample(0, 9998)),
                                        static_cast<double>(source.getSample(0, 9999)), 0, 0, 0}));
    // Samples 8190 to 8193 straddle the edge between the second and third blocks, so one read has
    // to be put together from two of them.
    signal.readSamples(0, 8190, 4, out.data());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], source.getSample(0, 8190 + i)) << i;
}

TEST(TGeneratedSignalTest, PerChannelFormPassesChannelsWithoutFilter) {
    MemorySignal source(250, {ramp(8192), ramp(8192)});
    TAmplifyFilter doubled(2.0);
    // Entry i belongs to channel i, and a null entry hands that channel's samples through
    // unchanged.
    std::vector<TFilter<signed char, signed char>*> filters{&doubled, nullptr};
    Signal8 signal(&source, filters);
    for (int i : {0, 50, 4095, 4096, 8191}) {
        EXPECT_EQ(signal.getSample(1, i), source.getSample(1, i));
        // The limits are symmetric: sample 0 is -100 and doubles to -200, held at -127, while
        // sample 8191 is 91 and doubles to 182, held at 127.
        const int v = 2 * source.getSample(0, i);
        EXPECT_EQ(signal.getSample(0, i), v > 127 ? 127 : (v < -127 ? -127 : v));
    }
}

TEST(TGeneratedSignalTest, DoubleFormKeepsValuesAndTruncatesSamples) {
    MemorySignal source(250, {ramp(4096)});
    ConstantFilter constants;
    SignalD signal(&source, &constants);
    // An integer read cuts toward zero, so -2.9 becomes -2, and it is not squeezed into the signed
    // char range, so 300 survives. readSamples returns the doubles as the filter wrote them.
    EXPECT_EQ(signal.getSample(0, 0), 300);
    EXPECT_EQ(signal.getSample(0, 1), -2);
    double out[2];
    signal.readSamples(0, 0, 2, out);
    EXPECT_EQ(out[0], 300.7);
    EXPECT_EQ(out[1], -2.9);
}

TEST(TGeneratedSignalTest, FollowsItsSourceButNotTwoStagesDown) {
    MemorySignal source(250, 1);
    TAmplifyFilter unity(1.0);
    Signal8 first(&source, &unity);
    Signal8 second(&first, &unity);
    std::vector<signed char> frames(5000, 3);
    // Both stages exist before the source grows. The append reaches the stage attached to the
    // source, but that stage does not pass it on, so the second one still reports no samples.
    source.appendSamples(frames.data(), 5000);
    EXPECT_EQ(first.getSampleCount(), 5000);
    EXPECT_EQ(first.getBlockCount(), 2);
    EXPECT_EQ(second.getSampleCount(), 0);
    EXPECT_EQ(first.getSample(0, 100), 3);
}

TEST(TGeneratedSignalTest, DeregistersFromItsSourceWhenItDies) {
    MemorySignal source(250, 1);
    TAmplifyFilter unity(1.0);
    // Placing the object in a local buffer lets the test run the destructor by hand and still own
    // the memory afterwards, so the bytes can be overwritten before the source grows.
    alignas(Signal8) unsigned char storage[sizeof(Signal8)];
    auto* signal = new (storage) Signal8(&source, &unity);
    signal->~Signal8();
    // Were it still registered, the source would call through the wiped object.
    std::memset(storage, 0, sizeof storage);
    std::vector<signed char> frames(4096, 1);
    source.appendSamples(frames.data(), 4096);
    EXPECT_EQ(source.getSampleCount(), 4096);
}

TEST(TGeneratedSignalTest, RefusesMissingInput) {
    MemorySignal source(250, 1);
    TAmplifyFilter unity(1.0);
    EXPECT_THROW(Signal8(nullptr, &unity), EFormError);
    // The cast selects the single-filter form. The empty list below goes to the per-channel form,
    // where the source's one channel has no entry.
    EXPECT_THROW(Signal8(&source, static_cast<TFilter<signed char, signed char>*>(nullptr)),
                 EFormError);
    std::vector<TFilter<signed char, signed char>*> none;
    EXPECT_THROW(Signal8(&source, none), EFormError);
}
