/*
 * Checks the synthetic ECG generator by working out from its options where beats, pauses, spikes
 * and flat stretches must fall, and comparing that with the beat list and the rendered samples.
 * Most tests set the rhythm variation to zero, so that intervals are exact up to rounding to a
 * sample. The last one renders the same recording as whole frames, into a memory signal and on
 * demand, and expects the same values from all three.
 */
#include "tools/synth/TSyntheticEcg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "tests/support/MemorySignal.h"
#include "tools/synth/TSyntheticSignal.h"

namespace {

std::vector<signed char> channelSamples(const TSyntheticEcg& ecg, int channel) {
    std::vector<signed char> out(static_cast<std::size_t>(ecg.getSampleCount()));
    ecg.renderChannel(channel, 0, ecg.getSampleCount(), out.data());
    return out;
}

// With no variation, the distance between beats depends only on their kinds. Every 7th beat is
// ventricular and every 5th supraventricular, so 120 s hold well over ten of each.
SynthOptions ectopicOptions() {
    SynthOptions o;
    o.duration_s = 120.0;
    o.rrVariation = 0.0;
    o.ventricularEvery = 7;
    o.supraventricularEvery = 5;
    return o;
}

}  // namespace

TEST(TSyntheticEcgTest, RefusesBadFormats) {
    SynthOptions o;
    o.channels = 5;
    EXPECT_THROW(TSyntheticEcg{o}, std::invalid_argument);
    o.channels = 0;
    EXPECT_THROW(TSyntheticEcg{o}, std::invalid_argument);
    // Back to a valid channel count, so that the sample rate alone can cause the next refusal.
    o.channels = 2;
    o.sampleRate = 10;
    EXPECT_THROW(TSyntheticEcg{o}, std::invalid_argument);
}

TEST(TSyntheticEcgTest, RegularRhythmAtBothRates) {
    for (int rate : {250, 100}) {
        SynthOptions o;
        o.sampleRate = rate;
        o.rrVariation = 0.0;
        o.heartRate_bpm = 60.0;
        o.duration_s = 30.0;
        const TSyntheticEcg ecg(o);
        EXPECT_EQ(ecg.getSampleCount(), 30 * rate);
        const auto& beats = ecg.getBeats();
        ASSERT_EQ(beats.size(), 30u);  // 0.6 s, 1.6 s, ... 29.6 s
        for (std::size_t k = 1; k < beats.size(); ++k) {
            // At 60 beats a minute the interval is one second, which is as many samples as the
            // rate.
            EXPECT_EQ(beats[k].sample - beats[k - 1].sample, rate);
            EXPECT_DOUBLE_EQ(beats[k].time_s, static_cast<double>(beats[k].sample) / rate);
        }
        // The R peak is the channel's maximum near the beat.
        const auto ch0 = channelSamples(ecg, 0);
        const int r = beats[3].sample;
        // Searches 0.1 s to each side of the beat: 25 samples at 250 Hz, 10 at 100 Hz.
        EXPECT_EQ(*std::max_element(ch0.begin() + r - rate / 10, ch0.begin() + r + rate / 10),
                  ch0[r]);
        EXPECT_GT(ch0[r], 60);
    }
}

TEST(TSyntheticEcgTest, EctopicBeatsArePremature) {
    const TSyntheticEcg ecg(ectopicOptions());
    const auto& beats = ecg.getBeats();
    int ventricular = 0, supraventricular = 0;
    // The first and last beats are left out because each check reads both neighbours.
    for (std::size_t k = 1; k + 1 < beats.size(); ++k) {
        const int before = beats[k].sample - beats[k - 1].sample;
        const int after = beats[k + 1].sample - beats[k].sample;
        if (beats[k].kind == SynthBeatKind::Ventricular) {
            ++ventricular;
            // The normal interval is 250 * 60 / 72 = 208.3 samples. A ventricular beat comes after
            // 0.6 of it, 125 samples, and a supraventricular one after 0.7, about 146.
            EXPECT_NEAR(before, 0.6 * 250 * 60 / 72, 1);
            // The pause makes up for the early beat only if the next one isn't early too. Beat 14
            // is ventricular and beat 15 supraventricular, for example, so their two intervals
            // don't add up to 416.7 samples.
            if (beats[k + 1].kind == SynthBeatKind::Normal) {
                EXPECT_NEAR(before + after, 2 * 250 * 60 / 72, 1);  // compensatory pause
            }
        } else if (beats[k].kind == SynthBeatKind::Supraventricular) {
            ++supraventricular;
            EXPECT_NEAR(before, 0.7 * 250 * 60 / 72, 1);
        }
    }
    EXPECT_GT(ventricular, 10);
    EXPECT_GT(supraventricular, 10);
    EXPECT_EQ(beats[34].kind, SynthBeatKind::Ventricular);  // beat 35: both apply, V wins
}

TEST(TSyntheticEcgTest, PauseStretchesOneInterval) {
    SynthOptions o;
    o.rrVariation = 0.0;
    o.pauses = {{10.0, 3.0}};
    const TSyntheticEcg ecg(o);
    const auto& beats = ecg.getBeats();
    int longest = 0;
    for (std::size_t k = 1; k < beats.size(); ++k)
        longest = std::max(longest, beats[k].sample - beats[k - 1].sample);
    // The 3 s pause at 250 samples a second; the other intervals stay near 208.
    EXPECT_EQ(longest, 750);
}

TEST(TSyntheticEcgTest, SpikesMarkExactlyThePacedBeats) {
    SynthOptions o;
    o.pacedEvery = 2;
    o.noise = 3.0;
    o.channels = 2;
    const TSyntheticEcg ecg(o);
    for (int c = 0; c < 2; ++c) {
        const auto samples = channelSamples(ecg, c);
        std::vector<int> spikes;
        // The value -128 is kept for pacemaker spikes, so finding it is enough to find them. Noise
        // is on to show that it never produces that value by itself.
        for (int i = 0; i < ecg.getSampleCount(); ++i)
            if (samples[static_cast<std::size_t>(i)] == -128) spikes.push_back(i);
        std::vector<int> expected;
        for (const SynthBeat& b : ecg.getBeats())
            if (b.kind == SynthBeatKind::Paced) expected.push_back(ecg.spikeSample(b));
        EXPECT_EQ(spikes, expected);
        // Without this, a recording with no paced beats would pass by comparing two empty lists.
        EXPECT_FALSE(expected.empty());
    }
}

TEST(TSyntheticEcgTest, LeadOffIsFlatAndClippedChannelSaturates) {
    SynthOptions o;
    o.noise = 2.0;
    o.wander = 10.0;
    // Channel 1 is off from second 20 to second 30, which are samples 5000 to 7499 at 250 Hz.
    o.leadOff = {{1, 20.0, 30.0}};
    o.clippedChannel = 2;
    const TSyntheticEcg ecg(o);
    const auto off = channelSamples(ecg, 1);
    EXPECT_TRUE(
        std::all_of(off.begin() + 5000, off.begin() + 7500, [](signed char v) { return v == 0; }));
    // The sample just before the gap still carries signal, so the flat stretch doesn't start
    // early.
    EXPECT_NE(off[4999], 0);
    const auto clipped = channelSamples(ecg, 2);
    const int r = ecg.getBeats()[2].sample;
    EXPECT_EQ(clipped[static_cast<std::size_t>(r)], 127);
    // Two neighbouring samples at the limit show a cut-off top and not just a peak that happens to
    // reach 127.
    EXPECT_EQ(clipped[static_cast<std::size_t>(r + 1)], 127);
    // Clipping stops at -127, one short of the spike value, so a saturated channel can't be taken
    // for a paced one.
    EXPECT_EQ(*std::min_element(clipped.begin(), clipped.end()), -127);
}

TEST(TSyntheticEcgTest, AnyStretchRendersAlikeAndFillsSignals) {
    SynthOptions o = ectopicOptions();
    o.noise = 2.0;
    o.wander = 5.0;
    o.duration_s = 70.0;
    const TSyntheticEcg ecg(o);
    std::vector<signed char> whole(static_cast<std::size_t>(ecg.getSampleCount() * o.channels));
    ecg.renderFrames(0, ecg.getSampleCount(), whole.data());

    MemorySignal memory(250, o.channels);
    ecg.writeTo(memory, 1000);
    TSyntheticSignal onDemand(ecg);
    ASSERT_EQ(memory.getSampleCount(), ecg.getSampleCount());
    ASSERT_EQ(onDemand.getSampleCount(), ecg.getSampleCount());
    EXPECT_FALSE(onDemand.getPacemaker());
    const int count = ecg.getSampleCount();
    for (int c = 0; c < o.channels; ++c) {
        for (int i = 0; i < count; i += 7) {
            // Frames are interleaved: sample i of channel c is at i * channels + c.
            const int expected = whole[static_cast<std::size_t>(i * o.channels + c)];
            ASSERT_EQ(memory.getSample(c, i), expected) << c << " " << i;
            ASSERT_EQ(onDemand.getSample(c, i), expected) << c << " " << i;
        }
        // 70 s are 17500 samples, and steps of 7 end at 17493, so the last sample needs its own
        // check. One past it reads as 0.
        EXPECT_EQ(onDemand.getSample(c, count - 1),
                  whole[static_cast<std::size_t>((count - 1) * o.channels + c)]);
        EXPECT_EQ(onDemand.getSample(c, count), 0);
    }
}
