/*
 * Runs the heart rate variability analysis over small synthetic beat sequences and checks its
 * published results by name. Each test builds a BeatSequence, overwrites RR intervals where exact
 * values matter, passes the analysis through a THolterAnalyzer and reads values, trends and arrays
 * back. The cases follow the data through the analysis: which beats yield NN intervals, which time
 * window takes each interval, and what the statistics and spectra make of them. Several tests pin
 * down what is published when a window has too little data, and the last one checks that a reused
 * object keeps nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/analyses/THRVAnalysis.h"
#include "model/TBeat.h"
#include "model/TGroupTrend.h"
#include "model/THolterAnalyzer.h"
#include "model/TTrend.h"
#include "model/TValue.h"
#include "model/TValueArray.h"
#include "tests/support/BeatSequence.h"

namespace {

constexpr double kNoPeriod = 1.0;  // start == end: no awake or asleep period

class HrvAnalysis : public testing::Test {
protected:
    // The arguments are awake start, awake end, asleep start and asleep end, in seconds from the
    // start of the recording. With equal limits both periods stay empty, so tests using this
    // object see whole-recording results only.
    THRVAnalysis hrv{kNoPeriod, kNoPeriod, kNoPeriod, kNoPeriod};

    // The hours must be set before analyze(), as they size the hourly results. The analyzer is a
    // local while the results are read after it is gone, so they have to live in the analysis.
    static void run(THRVAnalysis& analysis, BeatSequence& seq, int hours) {
        analysis.setHours(hours);
        THolterAnalyzer analyzer;
        analyzer.addAnalysis(&analysis);
        analyzer.analyze(&seq.classification());
    }

    static double value(const THRVAnalysis& analysis, const char* name) {
        return analysis.getResultAs<TValue>(name)->value;
    }
    static TTrend& trend(const THRVAnalysis& analysis, const char* name) {
        return *analysis.getResultAs<TTrend>(name);
    }
    static const std::vector<double>& array(const THRVAnalysis& analysis, const char* name) {
        return analysis.getResultAs<TValueArray>(name)->values;
    }

    // Overwrites the RR interval of beat `index`.
    static void setRR(BeatSequence& seq, int index, double rr) {
        // Only the RR value of a local copy changes before it is written back. The beat keeps its
        // time, so its interval stays in the same hour and period.
        TBeat beat = seq.beat(index);
        beat.setValue(TBeat::RR, rr);
        seq.beats().setBeat(beat);
    }
};

// Nothing has been run here: the results and their descriptions must exist from construction on.
// Some, such as PSD_ASLEEP, have an empty description.
TEST_F(HrvAnalysis, PublishesSixtyFiveResultsWithTheirTexts) {
    EXPECT_EQ(hrv.getResults().size(), 65u);
    EXPECT_EQ(hrv.getResult("AVGNN")->description, "Intervalo NN promedio");
    EXPECT_EQ(hrv.getResult("NN_COUNT_PER_HOUR")->description,
              "Cantidad de intervalos NN por hora");
    EXPECT_EQ(hrv.getResult("TINN_INDEX")->description, "Indice TINN");
    EXPECT_EQ(hrv.getResult("PSD_ASLEEP")->description, "");
    EXPECT_NE(hrv.getResultAs<TGroupTrend>("AVGNN5_TREND"), nullptr);
    EXPECT_NE(hrv.getResultAs<TValueArray>("PSD_PER_HOUR"), nullptr);
    EXPECT_NE(hrv.getResultAs<TTrend>("HF_POWER_5MIN_TREND"), nullptr);
}

// An NN interval needs a normal beat at both ends, so beat 0 yields none and three beats give two
// intervals. A difference needs two consecutive intervals: 0.78 - 0.82 = -0.04. Each entry carries
// the time of the beat that completes it.
TEST_F(HrvAnalysis, FirstNormalBeatOnlyOpensTheChain) {
    BeatSequence seq;
    seq.add("N:0.80 N:0.82 N:0.78");
    // Writing the same numbers again makes RR exactly these literals, so the comparisons without
    // tolerance do not depend on how the sequence computes RR.
    setRR(seq, 0, 0.80);
    setRR(seq, 1, 0.82);
    setRR(seq, 2, 0.78);
    run(hrv, seq, 1);
    const TTrend& nn = trend(hrv, "NN_TREND");
    ASSERT_EQ(nn.getCount(), 2);
    EXPECT_EQ(nn.getValue(0), 0.82);
    EXPECT_EQ(nn.getTime(0), seq.beat(1).time);
    EXPECT_EQ(nn.getValue(1), 0.78);
    const TTrend& diff = trend(hrv, "NN_DIFF_TREND");
    ASSERT_EQ(diff.getCount(), 1);
    EXPECT_NEAR(diff.getValue(0), -0.04, 1e-12);
    EXPECT_EQ(diff.getTime(0), seq.beat(2).time);
}

TEST_F(HrvAnalysis, NonQualifyingBeatsBreakTheChain) {
    struct Case {
        const char* rhythm;
        int brokenBeat;  // whose RR is set to 0; -1 for none
        int unclassifiedBeat;
        std::vector<int> nnBeats;
        int differences;
    };
    // In the first three cases beat 2 breaks the chain by its type, a zero RR or class 0. Beat 3
    // then only reopens it, leaving intervals at beats 1 and 4 and no difference, since the two
    // are not consecutive. X is the exception: it is passed over without breaking anything, so
    // beats 1, 2, 4 and 5 give four intervals and three differences.
    for (const Case& c :
         {Case{"N N V N N", -1, -1, {1, 4}, 0}, Case{"N N N N N", 2, -1, {1, 4}, 0},
          Case{"N N N N N", -1, 2, {1, 4}, 0}, Case{"N N N X N N", -1, -1, {1, 2, 4, 5}, 3},
          Case{"V S F P U", -1, -1, {}, 0}}) {
        BeatSequence seq;
        seq.add(c.rhythm);
        if (c.brokenBeat >= 0) setRR(seq, c.brokenBeat, 0.0);
        if (c.unclassifiedBeat >= 0) {
            TBeat beat = seq.beat(c.unclassifiedBeat);
            beat.classId = 0;
            seq.beats().setBeat(beat);
        }
        // Each rhythm gets its own analysis, so a failure cannot come from the case before it.
        THRVAnalysis analysis(kNoPeriod, kNoPeriod, kNoPeriod, kNoPeriod);
        run(analysis, seq, 1);
        const TTrend& nn = trend(analysis, "NN_TREND");
        ASSERT_EQ(nn.getCount(), static_cast<int>(c.nnBeats.size())) << c.rhythm;
        for (std::size_t k = 0; k < c.nnBeats.size(); ++k) {
            EXPECT_EQ(nn.getTime(static_cast<int>(k)), seq.beat(c.nnBeats[k]).time) << c.rhythm;
        }
        EXPECT_EQ(trend(analysis, "NN_DIFF_TREND").getCount(), c.differences) << c.rhythm;
    }
}

TEST_F(HrvAnalysis, TimeDomainValuesOfTheWholeRecording) {
    BeatSequence seq;
    seq.add("N N N N N N");
    const std::vector<double> nn{0.9, 0.7, 0.8, 1.0, 0.9501};
    // The index is shifted by one because beat 0 only opens the chain; its RR is never used.
    for (std::size_t k = 0; k < nn.size(); ++k) setRR(seq, static_cast<int>(k + 1), nn[k]);
    run(hrv, seq, 1);
    double sum = 0.0;
    for (double v : nn) sum += v;
    const double mean = sum / 5;
    double variance = 0.0;
    // The variance divides by the number of intervals, 5, and not by 4. The mean is 870.02 ms and
    // the SD about 107.7 ms.
    for (double v : nn) variance += (v - mean) * (v - mean) / 5;
    EXPECT_NEAR(value(hrv, "AVGNN"), mean * 1000, 1e-9);
    EXPECT_NEAR(value(hrv, "SDNN"), std::sqrt(variance) * 1000, 1e-6);
    // Differences -0.2, 0.1, 0.2, -0.0499: the last is within 50 ms.
    const double squares = 0.04 + 0.01 + 0.04 + 0.0499 * 0.0499;
    EXPECT_NEAR(value(hrv, "RMSSD"), std::sqrt(squares / 4) * 1000, 1e-6);
    // Three of the four differences exceed 50 ms, which is 75 percent.
    EXPECT_DOUBLE_EQ(value(hrv, "PNN50"), 75.0);
    EXPECT_EQ(value(hrv, "AVGNN_AWAKE"), 0.0);
    EXPECT_EQ(value(hrv, "RMSSD_ASLEEP"), 0.0);
}

// The V leaves a single interval, at beat 1, and that is too few for any statistic. Results must
// still have their full shape, with zeros for values, so that readers can index them without
// checking for missing hours.
TEST_F(HrvAnalysis, FewerThanTwoIntervalsLeaveZerosAndSizedResults) {
    BeatSequence seq;
    seq.add("N N V N");
    run(hrv, seq, 2);
    for (const char* name : {"AVGNN", "SDNN", "SDANN_IDX", "RMSSD", "HRV_INDEX", "TINN_INDEX",
                             "TOTAL_POWER", "LF_HF_RATIO", "HF_NORM_ASLEEP"}) {
        EXPECT_EQ(value(hrv, name), 0.0) << name;
    }
    for (const char* name : {"PSD", "PSD_AWAKE", "PSD_ASLEEP"}) {
        EXPECT_EQ(array(hrv, name), std::vector<double>(256, 0.0)) << name;
    }
    // The array holds 256 bins per hour plus one extra row: two hours give 3 * 256 entries. The
    // hourly trends have no such extra entry.
    EXPECT_EQ(array(hrv, "PSD_PER_HOUR"), std::vector<double>(3 * 256, 0.0));
    for (const char* name :
         {"AVGNN_PER_HOUR", "SDNN_PER_HOUR", "RMSSD_PER_HOUR", "PNN50_PER_HOUR",
          "ULF_POWER_PER_HOUR", "VLF_POWER_PER_HOUR", "LF_POWER_PER_HOUR", "HF_POWER_PER_HOUR",
          "TOTAL_POWER_PER_HOUR", "LF_NORM_PER_HOUR", "HF_NORM_PER_HOUR", "LF_HF_RATIO_PER_HOUR"}) {
        const TTrend& t = trend(hrv, name);
        ASSERT_EQ(t.getCount(), 2) << name;
        EXPECT_EQ(t.getTime(1), 3600.0) << name;
        EXPECT_EQ(t.getValue(0), 0.0) << name;
        EXPECT_EQ(t.getValue(1), 0.0) << name;
    }
    EXPECT_EQ(trend(hrv, "TOTAL_POWER_5MIN_TREND").getCount(), 0);
    // The count is published even where the statistics are not.
    EXPECT_EQ(trend(hrv, "NN_COUNT_PER_HOUR").getValue(0), 1.0);
}

// The hourly count and the hourly statistics treat 3600 s differently. The count puts that
// interval in hour 1, giving 1 and 3. The statistics use windows that exclude both limits, so hour
// 0 keeps only the interval at 3599 s and reports 0; had it also taken the one at 3600 s, its mean
// would be 1000.
TEST_F(HrvAnalysis, AnIntervalOnTheHourBelongsToNeitherHourWindow) {
    BeatSequence seq;
    seq.add("N@3598 N@3599 N@3600 N@3601 N@3602");
    for (int k = 1; k < 5; ++k) setRR(seq, k, 1.0);
    run(hrv, seq, 2);
    const TTrend& count = trend(hrv, "NN_COUNT_PER_HOUR");
    EXPECT_EQ(count.getValue(0), 1.0);
    EXPECT_EQ(count.getValue(1), 3.0);
    const TTrend& mean = trend(hrv, "AVGNN_PER_HOUR");
    ASSERT_EQ(mean.getCount(), 2);
    EXPECT_EQ(mean.getValue(0), 0.0);  // one interval only
    EXPECT_DOUBLE_EQ(mean.getValue(1), 1000.0);
}

TEST_F(HrvAnalysis, FiveMinuteIndexes) {
    BeatSequence seq;
    // Group 0: NN 0.8 and 1.0 (mean 900, SD 100); group 1: one NN of 0.6.
    seq.add("N@1 N@1.8 N@2.8 V@350 N@399.4 N@400");
    setRR(seq, 1, 0.8);
    setRR(seq, 2, 1.0);
    setRR(seq, 5, 0.6);
    run(hrv, seq, 1);
    // SD of the group means: 900 and 600 lie 150 either side of 750.
    EXPECT_NEAR(value(hrv, "SDANN_IDX"), 150.0, 1e-9);
    // Mean of the group SDs. The group with a single interval is left out; counted as SD 0 it
    // would pull the result down to 50.
    EXPECT_NEAR(value(hrv, "SDNN_IDX"), 100.0, 1e-9);
}

// A recording started at 15:00 with the awake period 12:00 to 18:00: the
// period runs from 21 h after the start to the end of the recording and from
// the start to 3 h after it.
TEST_F(HrvAnalysis, AwakePeriodWrapsAroundTheRecordingStart) {
    BeatSequence seq;
    // The V beats separate the three clusters, so the long gaps between them do not become NN
    // intervals. The clusters lie before 3 h, between the limits, and after 21 h (75600 s).
    seq.add("N@100 N@101 N@102 V@5000 N@20000 N@20000.5 N@20001 V@76000 N@80000 N@80001.2");
    THRVAnalysis analysis(75600, 10800, kNoPeriod, kNoPeriod);
    run(analysis, seq, 23);
    // Taken: 1.0, 1.0 (before 3 h) and 1.2 (after 21 h); not the two 0.5.
    EXPECT_NEAR(value(analysis, "AVGNN_AWAKE"), 3200.0 / 3, 1e-6);
    EXPECT_NEAR(value(analysis, "AVGNN"), (1.0 + 1.0 + 0.5 + 0.5 + 1.2) * 1000 / 5, 1e-6);
}

// Nothing lies after the period's start: the last interval of the recording
// (0.5 s, long before the start) must not be taken in.
TEST_F(HrvAnalysis, WrappingPeriodTakesNothingFromOutside) {
    BeatSequence seq;
    seq.add("N@100 N@101 N@102 V@5000 N@20000 N@20000.5 N@20001");
    THRVAnalysis analysis(75600, 10800, 75600, 10800);
    run(analysis, seq, 6);
    // Taking in the last interval as well would give 2500 / 3, about 833, and a non-zero SD.
    EXPECT_DOUBLE_EQ(value(analysis, "AVGNN_AWAKE"), 1000.0);
    EXPECT_EQ(value(analysis, "SDNN_AWAKE"), 0.0);
    // Nothing lies before the end either for a period from 5 h to 1 min.
    THRVAnalysis late(18000, 60, 18000, 60);
    run(late, seq, 6);
    // The two 0.5 s intervals lie after 18000 s, while the earliest interval, at 101 s, is already
    // past the end at 60 s. Taking that one in would give about 667.
    EXPECT_DOUBLE_EQ(value(late, "AVGNN_AWAKE"), 500.0);
}

TEST_F(HrvAnalysis, ConstantSeriesGivesTheFloorSpectrumAndNarrowestIndexes) {
    BeatSequence seq;
    // This beat opens the chain, so the 400 beats after it yield exactly 400 intervals.
    seq.add("N");
    for (int k = 0; k < 400; ++k) seq.add("N:0.8");
    for (int k = 1; k <= 400; ++k) setRR(seq, k, 0.8);
    run(hrv, seq, 1);
    // All 400 intervals share one histogram bin, so the index is 400 / 400. The narrowest triangle
    // spans two bins of 7.8125 ms, and 15.625 is rounded down to 15.
    EXPECT_EQ(value(hrv, "HRV_INDEX"), 1.0);
    EXPECT_EQ(value(hrv, "TINN_INDEX"), 15.0);
    // Without its mean a constant series has no power, so each bin shows the scaled power floor
    // and the band values below follow from the band widths alone.
    for (double bin : array(hrv, "PSD")) EXPECT_DOUBLE_EQ(bin, 1.52587890625e-08);
    EXPECT_NEAR(value(hrv, "TOTAL_POWER"), 0.59305, 1e-5);
    EXPECT_NEAR(value(hrv, "ULF_POWER"), 4.578e-05, 1e-8);
    EXPECT_NEAR(value(hrv, "LF_NORM"), 16.14, 0.01);
    EXPECT_NEAR(value(hrv, "LF_HF_RATIO"), 0.1925, 0.0001);
    const std::vector<double>& perHour = array(hrv, "PSD_PER_HOUR");
    ASSERT_EQ(perHour.size(), 512u);
    // Entry 255 ends the row of hour 0; entry 256 begins the extra row, which stays zero.
    EXPECT_DOUBLE_EQ(perHour[255], 1.52587890625e-08);
    EXPECT_EQ(perHour[256], 0.0);
    const TTrend& total5 = trend(hrv, "TOTAL_POWER_5MIN_TREND");
    // One hour has twelve five-minute entries, the last starting at 11 * 300 = 3300 s. Entries
    // beyond the last beat are present with value 0.
    ASSERT_EQ(total5.getCount(), 12);
    EXPECT_NEAR(total5.getValue(0), 0.59305, 1e-5);
    EXPECT_EQ(total5.getTime(11), 3300.0);
    EXPECT_EQ(total5.getValue(11), 0.0);
    EXPECT_EQ(trend(hrv, "LF_HF_RATIO_PER_HOUR").getCount(), 1);
}

// Limits that could not be read (a bad time text or a malformed recording
// start) arrive as 0 s: both periods are empty, never filled from elsewhere.
TEST_F(HrvAnalysis, UnreadableLimitsGiveEmptyPeriods) {
    BeatSequence seq;
    seq.add("N N:0.9 N:0.7 N:0.8 N:1.0");
    THRVAnalysis analysis(0.0, 0.0, 0.0, 0.0);
    run(analysis, seq, 1);
    // Proves that the recording does have intervals, so the zeros below come from the empty
    // periods.
    EXPECT_GT(value(analysis, "AVGNN"), 0.0);
    for (const char* name :
         {"AVGNN_AWAKE", "SDNN_AWAKE", "RMSSD_AWAKE", "PNN50_AWAKE", "AVGNN_ASLEEP", "PNN50_ASLEEP",
          "TOTAL_POWER_AWAKE", "LF_NORM_ASLEEP", "LF_HF_RATIO_ASLEEP"}) {
        EXPECT_EQ(value(analysis, name), 0.0) << name;
    }
    EXPECT_EQ(array(analysis, "PSD_AWAKE"), std::vector<double>(256, 0.0));
    EXPECT_EQ(array(analysis, "PSD_ASLEEP"), std::vector<double>(256, 0.0));
}

// Every published result, as comparable text of its contents.
std::string snapshot(const THRVAnalysis& analysis) {
    std::string out;
    // Each result adds its name and whatever its type holds. A result of none of these three types
    // adds only the name. std::to_string writes six decimals, so two runs count as equal when they
    // agree to that precision.
    for (const auto& [name, result] : analysis.getResults()) {
        out += name + ":";
        if (auto* v = dynamic_cast<const TValue*>(result)) out += std::to_string(v->value);
        if (auto* a = dynamic_cast<const TValueArray*>(result)) {
            for (double x : a->values) out += std::to_string(x) + ",";
        }
        if (auto* t = dynamic_cast<const TTrend*>(result)) {
            for (int k = 0; k < t->getCount(); ++k) {
                out += std::to_string(t->getTime(k)) + "=" + std::to_string(t->getValue(k)) + ",";
            }
        }
        out += "\n";
    }
    return out;
}

TEST_F(HrvAnalysis, SecondRunEqualsAFreshRun) {
    // The second rhythm has no NN interval at all, so each statistic must fall back to zero and
    // not keep its earlier value. The run before it covers two hours and the later one a single
    // hour, so the hourly tables must shrink too.
    for (const char* second : {"N N N V N N N N", "N V N"}) {
        BeatSequence first;
        first.add("N N N N S N N N N N N@4000 N N N N N");
        // The awake period is a plain range, while the asleep one starts after it ends and so
        // wraps; both kinds of window are reused.
        THRVAnalysis reused(1000, 5000, 4500, 500);
        run(reused, first, 2);
        BeatSequence next;
        next.add(second);
        run(reused, next, 1);
        THRVAnalysis fresh(1000, 5000, 4500, 500);
        run(fresh, next, 1);
        EXPECT_EQ(snapshot(reused), snapshot(fresh)) << second;
    }
}

}  // namespace
