/*
 * Runs recordings through the preprocessing pipeline and compares the saved output with values
 * derived from the filter tables, the channel gains and the recorder version. Constructing a
 * pipeline chooses its stages from the options and version and may set the marker value on the
 * recording itself. Saving then appends the processed blocks to an output signal and reports
 * progress through a callback that can stop it. Most tests go through one helper that builds a
 * pipeline, saves everything and returns plain vectors for comparison.
 */
#include "engine/detection/TPreProcessPipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/Errors.h"
#include "tests/support/MemorySignal.h"

namespace {

constexpr int kBlock = TSignal::kBlockSize;

std::vector<int> constantSamples(int count, int value) {
    return std::vector<int>(static_cast<std::size_t>(count), value);
}

std::vector<int> impulseAt(int count, int position, int value) {
    std::vector<int> samples(static_cast<std::size_t>(count), 0);
    samples[static_cast<std::size_t>(position)] = value;
    return samples;
}

// Every sample of every channel of the pipeline's output after a save.
std::vector<std::vector<int>> savedChannels(TSignal& recording, const TPreProcessOptions& options,
                                            const std::string& version) {
    // The recording is taken as non-const because building the pipeline can change its marker
    // value.
    TPreProcessPipeline pipeline(recording, options, version);
    MemorySignal output(recording.getSampleRate(), recording.getChannelCount());
    // The callback always agrees to continue. EXPECT is used since gtest's ASSERT macros return
    // without a value and cannot be used in a function that returns one.
    EXPECT_TRUE(pipeline.save(output, [](int) { return true; }));
    std::vector<std::vector<int>> channels(static_cast<std::size_t>(output.getChannelCount()));
    for (int c = 0; c < output.getChannelCount(); ++c) {
        auto& samples = channels[static_cast<std::size_t>(c)];
        for (int i = 0; i < output.getSampleCount(); ++i) samples.push_back(output.getSample(c, i));
    }
    return channels;
}

// The flag chooses between two tables at 250 Hz. The 100 Hz cases expect the same centre tap and
// tap count for either setting.
TPreProcessOptions denoiseOptions(bool notch50Hz) {
    TPreProcessOptions options;
    options.denoise = true;
    options.notch50Hz = notch50Hz;
    return options;
}

struct TableCase {
    const char* name;
    int rate;
    bool notch50Hz;
    int tapCount;
    double centreTap;
    int constantOut;  // a constant 100 deep inside the signal
};

class DenoiseTableTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(DenoiseTableTest, ImpulseGivesTheTapsAndConstantTheDcGain) {
    const TableCase& c = GetParam();
    const auto taps = TPreProcessPipeline::denoiseTaps(c.rate, c.notch50Hz);
    ASSERT_EQ(static_cast<int>(taps.size()), c.tapCount);
    // Index (count - 1) / 2 is the middle tap 27 of 55, and for the even count of 20 it is tap 9,
    // which equals tap 10 by the symmetry checked next.
    EXPECT_DOUBLE_EQ(taps[static_cast<std::size_t>((c.tapCount - 1) / 2)], c.centreTap);
    for (int k = 0; k < c.tapCount; ++k)
        EXPECT_EQ(taps[static_cast<std::size_t>(k)],
                  taps[static_cast<std::size_t>(c.tapCount - 1 - k)]);

    // Output i = sum of tap j x input(i + count/2 - 1 - j): an impulse of 100
    // at p comes out as trunc(100 x tap j) at p - count/2 + 1 + j.
    const int p = 5000;
    // Position 5000 lies well inside the second of three blocks, so all the taps come out without
    // touching either end of the signal.
    MemorySignal impulse(c.rate, {impulseAt(3 * kBlock, p, 100)});
    const auto out = savedChannels(impulse, denoiseOptions(c.notch50Hz), "");
    for (int j = 0; j < c.tapCount; ++j) {
        // With 20 taps, tap 9 lands at 5000 - 10 + 1 + 9 = 5000, where 100 x 0.625 = 62.5 is
        // stored as 62. With 55 taps the middle tap 27 lands at 5001, because 55 / 2 is cut to 27.
        const int at = p - c.tapCount / 2 + 1 + j;
        EXPECT_EQ(out[0][static_cast<std::size_t>(at)],
                  static_cast<int>(std::trunc(100.0 * taps[static_cast<std::size_t>(j)])))
            << c.name << " tap " << j;
    }

    MemorySignal constant(c.rate, {constantSamples(3 * kBlock, 100)});
    // Sample 6000 is far enough from both ends for every tap to meet a 100, so the output is 100
    // times the tap sum, cut toward zero. For the lowpass table that is 101.6, stored as 101.
    EXPECT_EQ(savedChannels(constant, denoiseOptions(c.notch50Hz), "")[0][6000], c.constantOut);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, DenoiseTableTest,
    ::testing::Values(TableCase{"lowpass100", 100, true, 20, 0.6250977074, 101},
                      TableCase{"lowpass100WithNotch60", 100, false, 20, 0.6250977074, 101},
                      TableCase{"notch50", 250, true, 55, 0.9270231038, 99},
                      TableCase{"notch60", 250, false, 55, 0.9276455807, 99}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

TEST(PreProcessPipelineTables, TapSumOfTheLowpassTable) {
    double sum = 0.0;
    for (double tap : TPreProcessPipeline::denoiseTaps(100, true)) sum += tap;
    EXPECT_NEAR(sum, 1.0164814974, 1e-9);
    // A rate without a table gives an empty list and not an error; the refusal happens when a
    // pipeline is built with denoising on.
    EXPECT_TRUE(TPreProcessPipeline::denoiseTaps(200, true).empty());
}

TEST(PreProcessPipelineTables, DenoiseAtAnotherRateIsRefused) {
    MemorySignal recording(200, {constantSamples(kBlock, 0)});
    // Catching the error by hand allows its text to be compared, and FAIL covers the case where
    // the constructor returns normally.
    try {
        TPreProcessPipeline pipeline(recording, denoiseOptions(true), "");
        FAIL() << "no error";
    } catch (const EFormError& error) {
        EXPECT_STREQ(error.what(),
                     "TFormPreProcess::rebuildFilterPipeline : unsupported sampling rate");
    }
}

TEST(PreProcessPipelineSaturation, FilteredConstantsSaturateAt127) {
    MemorySignal recording(100,
                           {constantSamples(3 * kBlock, 127), constantSamples(3 * kBlock, -127)});
    // The tap sum of about 1.0165 turns 127 into 129.1, which must be held at 127. The negative
    // side stops at -127 rather than -128, so saturation cannot create a value that reads as a
    // marker.
    const auto out = savedChannels(recording, denoiseOptions(true), "");
    EXPECT_EQ(out[0][6000], 127);
    EXPECT_EQ(out[1][6000], -127);
}

struct VersionCase {
    const char* version;
    bool capable;
    int marker;
};

class PreProcessVersionTest : public ::testing::TestWithParam<VersionCase> {};

// Capability and marker are separate results: version 3 gets the removal and copy stages while the
// recording keeps no marker, and 3.1 also sets -128 on the recording. Default options leave the
// denoise stage out.
TEST_P(PreProcessVersionTest, StagesAndMarkerFollowTheRecorderVersion) {
    const VersionCase& c = GetParam();
    MemorySignal recording(250, {constantSamples(kBlock, 0)});
    TPreProcessPipeline pipeline(recording, TPreProcessOptions{}, c.version);
    EXPECT_EQ(pipeline.hasRemoval(), c.capable);
    EXPECT_EQ(pipeline.hasCopy(), c.capable);
    EXPECT_FALSE(pipeline.hasDenoise());
    EXPECT_EQ(recording.getMarkerValue(), c.marker);
}

INSTANTIATE_TEST_SUITE_P(Versions, PreProcessVersionTest,
                         ::testing::Values(VersionCase{"", false, TSignal::kNoMarker},
                                           VersionCase{"2.5", false, TSignal::kNoMarker},
                                           VersionCase{"3", true, TSignal::kNoMarker},
                                           VersionCase{"3.1", true, -128}),
                         [](const ::testing::TestParamInfo<VersionCase>& info) {
                             // The index is used because gtest accepts only letters, digits and
                             // underscores in these names, while the versions contain dots and one
                             // is empty.
                             return "version" + std::to_string(info.index);
                         });

TEST(PreProcessPipelineSpikes, SpikeOfACapableRecordingSurvivesInversionAndFilter) {
    std::vector<int> samples = constantSamples(3 * kBlock, 20);
    // The spike must be taken out before inversion and filtering and put back after them. It is
    // expected at the same index with its sign unchanged, although the channel is inverted.
    samples[5000] = -128;
    MemorySignal recording(250, {samples});
    TPreProcessOptions options = denoiseOptions(true);
    options.invert[0] = true;
    const auto out = savedChannels(recording, options, "3.1");
    EXPECT_EQ(out[0][5000], -128);
    EXPECT_EQ(out[0][7000], -19);  // -20 through the notch's DC gain
}

TEST(PreProcessPipelineSpikes, WithoutCapabilityTheGainStageGivesMinus127) {
    std::vector<int> samples = constantSamples(kBlock, 0);
    samples[100] = -128;
    MemorySignal recording(250, {samples});
    // Gain 1.0 still applies the symmetric limit, so with no copy stage to restore it the -128
    // comes out as -127.
    EXPECT_EQ(savedChannels(recording, TPreProcessOptions{}, "2.5")[0][100], -127);
}

TEST(PreProcessPipelineGains, ClearWinsOverInvertAndRestoresNoSpike) {
    std::vector<int> samples = constantSamples(kBlock, 50);
    samples[10] = -128;
    MemorySignal recording(250, {samples, samples, samples, samples});
    TPreProcessOptions options;
    // Channel 0 has both flags set and must be all zero, its marker included. Channel 1 is
    // inverted but gets its marker back as -128.
    options.clear[0] = true;
    options.invert[0] = true;
    options.invert[1] = true;
    const auto out = savedChannels(recording, options, "3.1");
    EXPECT_EQ(out[0][10], 0);
    EXPECT_EQ(out[0][20], 0);
    EXPECT_EQ(out[1][20], -50);
    EXPECT_EQ(out[1][10], -128);
    EXPECT_EQ(out[2][20], 50);
    EXPECT_EQ(out[3][20], 50);  // a fourth channel keeps gain 1.0
    EXPECT_EQ(options.channelGain(3), 1.0);
}

TEST(PreProcessPipelineSave, EverySampleInComesOut) {
    // A million samples are 244 full blocks, or 999424 samples, and a tail of 576, which makes 245
    // progress calls. The last sample can be right only if the tail is written too.
    const int count = 1'000'000;
    std::vector<int> ramp(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) ramp[static_cast<std::size_t>(i)] = (i % 200) - 100;
    MemorySignal recording(250, {ramp, constantSamples(count, 7)});
    TPreProcessPipeline pipeline(recording, TPreProcessOptions{}, "");
    MemorySignal output(250, 2);
    std::vector<int> gauge;
    ASSERT_TRUE(pipeline.save(output, [&](int percent) {
        gauge.push_back(percent);
        return true;
    }));
    EXPECT_EQ(output.getSampleCount(), count);
    EXPECT_EQ(gauge.size(), 245u);  // one call per block, the tail's included
    EXPECT_EQ(gauge.back(), 100);
    EXPECT_EQ(output.getSample(0, count - 1), ramp.back());
    EXPECT_EQ(output.getSample(0, 12345), ramp[12345]);
}

TEST(PreProcessPipelineSave, FilteredTailMatchesTheSameSamplesInsideALongerRecording) {
    std::vector<int> longer(3 * kBlock);
    for (std::size_t i = 0; i < longer.size(); ++i)
        longer[i] = static_cast<int>((i * 37) % 120) - 60;
    // The cut recording ends 1000 samples into its second block, so its end falls inside a partly
    // filled block, while the longer one goes on with real samples.
    std::vector<int> shorter(longer.begin(), longer.begin() + kBlock + 1000);
    MemorySignal whole(250, {longer});
    MemorySignal cut(250, {shorter});
    const auto a = savedChannels(whole, denoiseOptions(true), "");
    const auto b = savedChannels(cut, denoiseOptions(true), "");
    // The sizes must agree before the loop indexes both vectors. With 55 taps, output i reads up
    // to input i + 26, so only the last 26 samples can differ because of the cut; leaving out 30
    // keeps a small margin.
    ASSERT_EQ(b[0].size(), shorter.size());
    // Up to where the filter reaches past the cut.
    for (int i = 0; i < kBlock + 1000 - 30; ++i)
        EXPECT_EQ(b[0][static_cast<std::size_t>(i)], a[0][static_cast<std::size_t>(i)]) << i;
}

TEST(PreProcessPipelineSave, StopsAfterTheBlockWhoseCallbackRefuses) {
    MemorySignal recording(250, {constantSamples(5 * kBlock, 1)});
    TPreProcessPipeline pipeline(recording, TPreProcessOptions{}, "");
    MemorySignal output(250, 1);
    int calls = 0;
    // The first call returns true and the second false. The second block has already been written
    // when its callback is asked, so two blocks remain in the output and save returns false.
    EXPECT_FALSE(pipeline.save(output, [&](int) { return ++calls < 2; }));
    EXPECT_EQ(output.getSampleCount(), 2 * kBlock);
}

}  // namespace
