// Golden beat lists: the whole processing run (resampling, spike handling,
// detection, beat building, clustering, labelling) over short synthetic
// recordings, written one line per beat and compared with the expected files
// in tests/data/golden. Any change that moves, adds, drops or relabels a beat
// fails here until the files are regenerated on purpose:
//
//     RERIDAVO_UPDATE_GOLDEN=1 <this test>
//
// writes the files instead of comparing them (the cases then report as
// skipped, saying which file was written).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/detection/TProcessingRun.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/THolterStudy.h"
#include "tests/engine/detection/support/SyntheticStudy.h"
#include "tests/support/MemoryBeatClassification.h"
#include "tests/support/MemoryBeatList.h"
#include "tests/support/TestTypeLabels.h"
#include "tools/synth/TSyntheticEcg.h"
#include "tools/synth/TSyntheticSignal.h"

namespace {

constexpr std::string_view kColumns = "# time_ms class type counted rr_ms spike";

struct GoldenCase {
    const char* name;  // also the file name, without ".txt"
    SynthOptions options;
    const char* recorderVersion;
};

// Normal rhythm with ventricular and supraventricular ectopics, a pause,
// noise and baseline wander; 250 Hz, so the recording is detected as it is.
SynthOptions goldenMixedRhythm() {
    SynthOptions o;
    o.duration_s = 150.0;
    o.channels = 3;
    o.heartRate_bpm = 75.0;
    o.rrVariation = 0.04;
    o.ventricularEvery = 11;
    o.supraventricularEvery = 7;
    o.pauses = {{80.0, 2.2}};
    o.noise = 1.5;
    o.wander = 6.0;
    o.seed = 20240611;
    return o;
}

// Paced beats with some intrinsic and ventricular ones; 100 Hz, so detection
// runs on a resampled signal while spikes are found in the recording itself.
SynthOptions pacedAt100Hz() {
    SynthOptions o;
    o.sampleRate = 100;
    o.channels = 2;
    // Three whole 4096-sample blocks and a part, which is detected too.
    o.duration_s = 125.0;
    o.heartRate_bpm = 70.0;
    o.pacedEvery = 1;
    o.ventricularEvery = 13;
    o.supraventricularEvery = 9;
    o.noise = 1.0;
    o.wander = 3.0;
    o.seed = 7;
    return o;
}

// Paced at 250 Hz from a spike-marking recorder: the spikes are taken out of
// the signal before detection.
SynthOptions pacedAt250Hz() {
    SynthOptions o = pacedAt100Hz();
    o.sampleRate = 250;
    o.channels = 1;
    o.duration_s = 90.0;
    o.seed = 99;
    return o;
}

// Failure messages name the case, not its bytes.
void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.name; }

const std::vector<GoldenCase>& goldenCases() {
    static const std::vector<GoldenCase> cases = {
        {"mixed_250hz_3ch", goldenMixedRhythm(), ""},
        {"paced_100hz_2ch", pacedAt100Hz(), "3.0"},
        {"paced_250hz_1ch", pacedAt250Hz(), "3.0"},
    };
    return cases;
}

long toMilliseconds(double seconds) { return std::lround(seconds * 1000.0); }

double qrsTime(const TBeat& beat) {
    return beat.hasChannelValue(0, TBeat::FIDUCIAL) ? beat.getChannelValue(0, TBeat::FIDUCIAL)
                                                    : beat.time;
}

// Whole numbers only, so the text does not depend on how doubles print:
// channel-0 QRS time, class id, type of the class (-1 without one), counted
// flag, RR, and the spike's sample index (-1 for an unpaced beat).
std::string beatLine(const TBeat& beat, TBeatClassification& classification) {
    const TBeatClass* c = beat.classId > 0 ? classification.getClass(beat.classId) : nullptr;
    std::ostringstream line;
    line << toMilliseconds(qrsTime(beat)) << ' ' << beat.classId << ' '
         << (c != nullptr ? c->getType() : -1) << ' ' << (beat.counted ? 1 : 0) << ' '
         << toMilliseconds(beat.getValue(TBeat::RR)) << ' '
         << std::lround(beat.getValue(TBeat::PACEMAKER_SPIKE));
    return line.str();
}

// Runs the whole chain over the case's recording and returns its beat lines,
// the column line first.
std::vector<std::string> processedBeatLines(const GoldenCase& c) {
    SyntheticStudy s(c.options, c.recorderVersion);
    TProcessingRun run(s.study, TProcessingParameters{}, {});
    EXPECT_TRUE(run.run({0, 0}, processing::RangeMode::Hours24));

    std::vector<std::string> lines{std::string(kColumns)};
    TBeat beat;
    for (int i = 0; i < s.beats.getCount(); ++i)
        if (s.beats.getBeat(i, beat)) lines.push_back(beatLine(beat, *s.classification));
    return lines;
}

std::string goldenPath(const GoldenCase& c) {
    return (std::filesystem::path(RERIDAVO_TEST_DATA_DIR) / "golden" /
            (std::string(c.name) + ".txt"))
        .string();
}

bool updateRequested() {
    const char* value = std::getenv("RERIDAVO_UPDATE_GOLDEN");
    return value != nullptr && std::string_view(value) == "1";
}

std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void writeLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

// Empty when equal; otherwise the first line that differs, both ways.
std::string firstDifference(const std::vector<std::string>& expected,
                            const std::vector<std::string>& actual) {
    const auto missing = std::string("<no line>");
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        const std::string& want = i < expected.size() ? expected[i] : missing;
        const std::string& got = i < actual.size() ? actual[i] : missing;
        if (want != got)
            return "line " + std::to_string(i + 1) + ": expected \"" + want + "\", got \"" + got +
                   "\" (" + std::to_string(expected.size()) + " expected lines, " +
                   std::to_string(actual.size()) + " produced)";
    }
    return {};
}

class GoldenBeatList : public testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenBeatList, MatchesTheExpectedFile) {
    const GoldenCase& c = GetParam();
    const std::vector<std::string> actual = processedBeatLines(c);
    ASSERT_GT(actual.size(), 1u) << "the run found no beat at all";
    const std::string path = goldenPath(c);
    if (updateRequested()) {
        writeLines(path, actual);
        GTEST_SKIP() << "RERIDAVO_UPDATE_GOLDEN=1: wrote " << actual.size() - 1 << " beats to "
                     << path << " instead of comparing";
    }
    const std::vector<std::string> expected = readLines(path);
    ASSERT_FALSE(expected.empty())
        << "no expected file " << path << "; run with RERIDAVO_UPDATE_GOLDEN=1 to write it";
    const std::string difference = firstDifference(expected, actual);
    if (!difference.empty())
        ADD_FAILURE()
            << path << "\n"
            << difference
            << "\nIf the change is intended, regenerate with RERIDAVO_UPDATE_GOLDEN=1 and review "
               "the diff.";
}

INSTANTIATE_TEST_SUITE_P(Recordings, GoldenBeatList, testing::ValuesIn(goldenCases()),
                         [](const testing::TestParamInfo<GoldenCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
