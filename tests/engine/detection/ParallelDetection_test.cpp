// Detection with each channel on a worker thread gives the beats of the
// one-thread run, field by field: whole runs over several kinds of recording,
// a run from the middle, cancelled runs and one channel detected alone. Also
// the pieces the workers are built on: the block feed, the hand-over of
// computed blocks and the worker's failure reaching its owner.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/detection/TBlockFeedSignal.h"
#include "engine/detection/TChannelDetectionWorker.h"
#include "engine/detection/TECGWaveletTransform.h"
#include "engine/detection/TParallelQRSDetector.h"
#include "engine/detection/TProcessingRun.h"
#include "engine/detection/TWaveletQRSDetector.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "platform/Errors.h"
#include "tests/engine/detection/support/SyntheticStudy.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/MemorySignal.h"

namespace {

using processing::Range;
using processing::RangeMode;

// Seventeen significant digits are enough to tell any two different finite doubles apart, so
// comparing the text is as strict as comparing the numbers: 0.1 prints as 0.10000000000000001 and
// its neighbours print differently. The longest result, a sign, 17 digits, a point and an exponent
// such as e-308, fits well within the 40 characters.
std::string exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Every field of every beat (values unset included), one line per beat.
std::vector<std::string> beatRecords(TBeatList& beats, int channels) {
    std::vector<std::string> lines;
    TBeat beat;
    for (int i = 0; i < beats.getCount(); ++i) {
        if (!beats.getBeat(i, beat)) continue;
        std::string line = exact(beat.time) + " " + exact(beat.duration) + " class " +
                           std::to_string(beat.classId) + (beat.counted ? " counted" : "");
        // An unset value is marked with "~" but its stored number is printed too, so two runs that
        // differ only in what lies behind an unset flag still give different lines.
        for (int v = 0; v < TBeat::kValueCount; ++v)
            line += (beat.hasValue(v) ? " " : " ~") + exact(beat.getValue(v));
        for (int c = 0; c < channels; ++c) {
            line += " |";
            for (int v = 0; v < TBeat::kChannelValueCount; ++v)
                line +=
                    (beat.hasChannelValue(c, v) ? " " : " ~") + exact(beat.getChannelValue(c, v));
        }
        lines.push_back(line);
    }
    return lines;
}

struct RunCase {
    const char* name;
    SynthOptions options;
    const char* recorderVersion;
    Range range;
    RangeMode mode;
    // Steps before the run is cancelled; -1 runs to the end.
    int stepsBeforeCancel;
};

// googletest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RunCase; a failing case is then reported by its name.
void PrintTo(const RunCase& c, std::ostream* out) { *out << c.name; }

// The beats and then the classes (type and size) a run leaves in the study.
std::vector<std::string> processed(const RunCase& c, bool parallel) {
    // Each call builds its own study from the same options and seed, so the serial and the
    // parallel run start from equal recordings and share no beats or classes.
    SyntheticStudy s(c.options, c.recorderVersion);
    TProcessingRun run(s.study, TProcessingParameters{}, {});
    run.setParallel(parallel);
    run.start(c.range, c.mode);
    // The step count starts at 0 and never equals -1, so such a case ends only when detection
    // does. With 3 the loop stops after steps 0, 1 and 2; with 0 it makes no step at all.
    for (int step = 0; run.isDetecting() && step != c.stepsBeforeCancel; ++step) run.step();
    if (c.stepsBeforeCancel >= 0) run.cancel();
    // A cancelled run is finished as well, so what it had found by then is also compared between
    // the two modes.
    run.finish();
    std::vector<std::string> lines = beatRecords(s.beats, s.signal.getChannelCount());
    for (const TBeatClass* beatClass = s.classification->getFirstClass(); beatClass != nullptr;
         beatClass = s.classification->getNextClass()) {
        lines.push_back("class " + std::to_string(beatClass->getId()) + " type " +
                        std::to_string(beatClass->getType()) + " beats " +
                        std::to_string(beatClass->getBeatCount()));
    }
    return lines;
}

// The base recording of the cases: the other builders change only what they are about. The seed is
// a parameter so that cases differ in their noise and rhythm while both runs of one case get the
// same signal.
SynthOptions rhythm(int channels, double duration_s, std::uint64_t seed) {
    SynthOptions o;
    o.channels = channels;
    o.duration_s = duration_s;
    o.heartRate_bpm = 78.0;
    o.rrVariation = 0.05;
    o.ventricularEvery = 9;
    o.supraventricularEvery = 13;
    o.pauses = {{50.0, 2.4}};
    o.noise = 1.5;
    o.wander = 5.0;
    o.seed = seed;
    return o;
}

SynthOptions withLeadOff() {
    SynthOptions o = rhythm(3, 140.0, 5);
    // One lead off, then every lead flat: blocks with no signal on all
    // channels end the waiting QRS there.
    o.leadOff = {{1, 20.0, 60.0}, {0, 82.0, 118.0}, {1, 82.0, 118.0}, {2, 82.0, 118.0}};
    return o;
}

// Only channel 0 is clipped; channel 1 keeps its normal gain, so the two channels reach the
// detector with different signal quality.
SynthOptions clipped() {
    SynthOptions o = rhythm(2, 100.0, 11);
    o.clippedChannel = 0;
    o.clipGain = 6.0;
    return o;
}

// Every beat is paced, on top of the ectopic settings taken from the base rhythm. The rate decides
// which path the run takes, as the case names tell.
SynthOptions paced(int rate, int channels) {
    SynthOptions o = rhythm(channels, 110.0, 21);
    o.sampleRate = rate;
    o.pacedEvery = 1;
    return o;
}

const std::vector<RunCase>& runCases() {
    static const std::vector<RunCase> cases = {
        {"three channels ending in a partial block",
         rhythm(3, 150.0, 1),
         "",
         {0, 0},
         RangeMode::Hours24,
         -1},
        {"four channels", rhythm(4, 120.0, 2), "", {0, 0}, RangeMode::Hours24, -1},
        {"one channel", rhythm(1, 90.0, 3), "", {0, 0}, RangeMode::Hours24, -1},
        {"a lead off and a stretch with no signal",
         withLeadOff(),
         "",
         {0, 0},
         RangeMode::Hours24,
         -1},
        {"a clipped channel", clipped(), "", {0, 0}, RangeMode::Hours24, -1},
        {"paced at 100 Hz, detected resampled",
         paced(100, 2),
         "3.0",
         {0, 0},
         RangeMode::Hours24,
         -1},
        {"paced at 250 Hz, spikes taken out", paced(250, 2), "3.0", {0, 0}, RangeMode::Hours24, -1},
        {"a selection from the middle",
         rhythm(3, 150.0, 4),
         "",
         {37.0, 110.0},
         RangeMode::Selection,
         -1},
        {"cancelled after three blocks", rhythm(3, 150.0, 6), "", {0, 0}, RangeMode::Hours24, 3},
        {"cancelled before the first block", rhythm(2, 60.0, 7), "", {0, 0}, RangeMode::Hours24, 0},
    };
    return cases;
}

class ParallelDetection : public testing::TestWithParam<RunCase> {};

TEST_P(ParallelDetection, GivesTheBeatsOfTheOneThreadRun) {
    const std::vector<std::string> serial = processed(GetParam(), false);
    const std::vector<std::string> parallel = processed(GetParam(), true);
    // Two empty results would compare equal, so a complete run must also produce a fair number of
    // lines. The shortest one covers 73 s at 78 beats per minute, about 95 beats, well over 60.
    // Cancelled runs may rightly have few or none and are exempt.
    if (GetParam().stepsBeforeCancel < 0) {
        EXPECT_GT(serial.size(), 60u) << "too few beats to compare";
    }
    // The sizes are asserted first because the loop indexes both vectors by the serial run's size.
    ASSERT_EQ(parallel.size(), serial.size());
    for (std::size_t i = 0; i < serial.size(); ++i)
        ASSERT_EQ(parallel[i], serial[i]) << "line " << i;
}

INSTANTIATE_TEST_SUITE_P(Recordings, ParallelDetection, testing::ValuesIn(runCases()),
                         [](const testing::TestParamInfo<RunCase>& info) {
                             // Test names may hold only letters, digits and underscores, and the
                             // case names have spaces and commas, so the index is used: "case3" is
                             // the lead-off case. Reordering the table renames the tests.
                             return "case" + std::to_string(info.index);
                         });

// The detectors alone, with one channel of three detected.
std::vector<std::string> detectedChannel(TQRSDetector& detector, TSignal& signal) {
    MemoryBeatList beats(&signal);
    detector.setBeatList(&beats);
    detector.start(&signal, 0.0, 0.0, 1);
    while (detector.getCurrentTime() < signal.getDuration()) detector.step();
    // The records are read only after finish, so beats the detector completes at the end are
    // included.
    detector.finish();
    return beatRecords(beats, signal.getChannelCount());
}

TEST(ParallelDetection, OneChannelDetectedAloneGivesTheSameBeats) {
    TSyntheticEcg ecg(rhythm(3, 80.0, 8));
    TSyntheticSignal signal(ecg);
    // Each detector gets a transform of its own over the shared signal, so neither can reuse
    // blocks computed for the other.
    TECGWaveletTransform serialTransform(&signal);
    TWaveletQRSDetector serial(&serialTransform);
    TECGWaveletTransform parallelTransform(&signal);
    TParallelQRSDetector parallel(&parallelTransform, {2});
    const std::vector<std::string> expected = detectedChannel(serial, signal);
    EXPECT_GT(expected.size(), 50u);
    EXPECT_EQ(detectedChannel(parallel, signal), expected);
}

// --- the pieces ---

TEST(BlockFeedSignal, IsOneChannelOfTheFormatAndServesOnlyWhatWasHandedIn) {
    MemorySignal format(250, {std::vector<int>(5000, 1), std::vector<int>(5000, 2)});
    format.getChannel(1)->setName("V5");
    TBlockFeedSignal feed(format, 1);
    EXPECT_EQ(feed.getChannelCount(), 1);
    EXPECT_STREQ(feed.getChannel(0)->getName(), "V5");
    EXPECT_EQ(feed.getSampleCount(), 5000);
    // 5000 samples are one block of 4096 and 904 more, which count as a second block.
    EXPECT_EQ(feed.getBlockCount(), 2);  // the partial block is served too

    std::vector<signed char> block(4096, 7);
    // A different value in the last place shows that the block's end is served from the right
    // position.
    block[4095] = -3;
    feed.put(0, std::move(block));
    EXPECT_EQ(feed.getSample(0, 4095), -3);
    EXPECT_EQ(feed.getSample(0, 10), 7);
    try {
        // Sample 4096 is the first of block 1, which has not been put yet.
        feed.getSample(0, 4096);
        FAIL() << "a block not handed in was read";
    } catch (const EHolterError& e) {
        EXPECT_STREQ(e.what(), "TBlockFeedSignal : bloque no entregado");
    }
    // The block is handed in at full length although the signal ends inside it: sample 4999 is at
    // position 903.
    feed.put(1, std::vector<signed char>(4096, 9));
    EXPECT_EQ(feed.getSample(0, 4999), 9);
}

TEST(BlockHandOver, AHeldBlockIsCopiedInsteadOfComputed) {
    MemorySignal source(250, {std::vector<int>(3 * 4096, 10)});
    TECGWaveletTransform transform(&source);
    TBlockHandOver<signed char> handed;
    // Channel 0, block 1 gets a constant that computing from the flat source of 10 would not give,
    // so reading 42 proves the copy was used.
    handed.put(0, 1, std::vector<signed char>(4096, 42));
    TSignal* smoothed = transform.getSmoothedSignal();
    transform.getSmoothedSignal()->setHandOver(&handed);
    EXPECT_EQ(smoothed->getSample(0, 4096 + 5), 42);
    EXPECT_NE(smoothed->getSample(0, 2 * 4096 + 5), 42);  // not held: computed

    // Drops the blocks below 2, and with them block 1, so the copy that follows must report that
    // it found nothing.
    handed.dropBefore(0, 2);
    std::vector<signed char> copy(4096);
    EXPECT_FALSE(handed.copyTo(0, 1, copy.data()));
    // The hand-over is declared after the transform and so is destroyed before it; detaching it
    // here keeps the transform from holding a dangling pointer.
    transform.getSmoothedSignal()->setHandOver(nullptr);
}

TEST(ChannelDetectionWorker, AFailureOnItsThreadReachesTheOwner) {
    MemorySignal format(250, {std::vector<int>(4 * 4096, 0)});
    TChannelDetectionWorker worker(format, 0, 0.0, 0.0, {});
    // Block 3 comes first: the thread takes the signal as handed in up to
    // it and finds block 0 missing.
    worker.feed(3, std::vector<signed char>(4096, 0));
    // An exception that left the thread's own function would end the program, so it has to be
    // carried over and thrown again in take, on the calling thread, with its type and message
    // kept.
    try {
        worker.take();
        FAIL() << "the failure was not passed on";
    } catch (const EHolterError& e) {
        EXPECT_STREQ(e.what(), "TBlockFeedSignal : bloque no entregado");
    }
}

}  // namespace
