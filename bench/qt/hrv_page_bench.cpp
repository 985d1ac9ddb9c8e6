// The heart-rate variability page on a 48-h study of about 350,000 NN
// intervals with hand-filled results: the whole refresh after an analysis run
// (summary, both tables, all fifteen graphics) and the Lorenz plot's redraw
// alone. The page is shown at 1280 x 900 on its time graphics; runs offscreen.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <random>

#include "components/TPlotGraphic.h"
#include "model/TTrend.h"
#include "model/TValue.h"
#include "model/TValueArray.h"
#include "views/TFrameHRV.h"
#include "views/support/ResultsStudy.h"

namespace {

// Both benchmarks follow the same path: fill a study's "HRV" analysis with made-up results, show
// the page on it, then time one call in the loop. Filling and first display stay outside the
// timing. The refresh goes through the study's notifyAnalyzed(), while the Lorenz benchmark calls
// the plot directly and so leaves the rest of the page out. The page is given a pointer to the
// study, so the results are declared before ShownPage and outlive it.
constexpr int kIntervals = 350000;
constexpr int kHours = 48;
// Twelve 5-minute segments an hour, 576 in all, which matches the 300 s step of the segment
// trends.
constexpr int kSegments = kHours * 12;
constexpr int kBins = 256;

struct FortyEightHoursHRV : ResultsStudy {
    FortyEightHoursHRV() : ResultsStudy(1) {
        fixture.sequence->add("N@172000");
        auto& hrv = analysis("HRV");
        hrv.setHours(kHours);
        // The fixed seed gives each run the same data, so timings before and after a change can be
        // compared.
        std::mt19937 random(11);
        std::normal_distribution<double> nnOf(0.8, 0.1), powerOf(800, 200), psdOf(0.0004, 0.0001);
        auto& nn = hrv.publish<TTrend>("NN_TREND");
        auto& diff = hrv.publish<TTrend>("NN_DIFF_TREND");
        // Each interval is stamped with the running sum, its end. Draws of 0.85 and 0.78 give nn
        // (0.85, 0.85) and (1.63, 0.78), with differences 0.05 and -0.07; starting last at the
        // mean keeps the first difference as small as the others.
        double t = 0, last = 0.8;
        for (int i = 0; i < kIntervals; ++i) {
            const double interval = nnOf(random);
            t += interval;
            nn.add(t, interval);
            diff.add(t, interval - last);
            last = interval;
        }
        for (const char* name : {"SDNN", "SDNN_IDX", "SDANN_IDX", "RMSSD", "PNN50", "HRV_INDEX",
                                 "TINN_INDEX", "AVGNN", "ULF_POWER", "LF_HF_RATIO"}) {
            hrv.publish<TValue>(name).value = powerOf(random) / 10;
        }
        for (const char* name :
             {"NN_COUNT_PER_HOUR", "AVGNN_PER_HOUR", "SDNN_PER_HOUR", "RMSSD_PER_HOUR",
              "PNN50_PER_HOUR", "VLF_POWER_PER_HOUR", "LF_POWER_PER_HOUR", "HF_POWER_PER_HOUR",
              "LF_HF_RATIO_PER_HOUR"}) {
            auto& hourly = hrv.publish<TTrend>(name);
            for (int h = 0; h < kHours; ++h) hourly.add(h * 3600.0, powerOf(random) / 4);
        }
        for (const char* name : {"AVGNN5_TREND", "SDNN5_TREND", "VLF_POWER_5MIN_TREND",
                                 "LF_POWER_5MIN_TREND", "HF_POWER_5MIN_TREND"}) {
            auto& segments = hrv.publish<TTrend>(name);
            for (int s = 0; s < kSegments; ++s) segments.add(s * 300.0, powerOf(random));
        }
        for (const char* name : {"PSD", "PSD_AWAKE", "PSD_ASLEEP"}) {
            auto& spectrum = hrv.publish<TValueArray>(name);
            for (int b = 0; b < kBins; ++b) spectrum.values.push_back(psdOf(random));
        }
        auto& hourly = hrv.publish<TValueArray>("PSD_PER_HOUR");
        // All the hours share one flat array: 256 bins by 48 hours, 12,288 values.
        for (int b = 0; b < kBins * kHours; ++b) hourly.values.push_back(psdOf(random));
    }
};

struct ShownPage {
    explicit ShownPage(THolterStudy& study) {
        page.resize(1280, 900);
        page.show();
        page.setStudy(&study);
        page.btGraphicsTimeClick();
        // Handles the events posted by showing and filling the page, so that this first work isn't
        // charged to the first timed pass.
        QCoreApplication::processEvents();
    }
    TFrameHRV page;
};

void BM_HRVPageRefresh(benchmark::State& state) {
    FortyEightHoursHRV results;
    ShownPage shown(results.study);
    for (auto _ : state) results.study.notifyAnalyzed();
    state.counters["intervals"] = kIntervals;
}
BENCHMARK(BM_HRVPageRefresh)->Unit(benchmark::kMillisecond);

void BM_HRVLorenzRedraw(benchmark::State& state) {
    FortyEightHoursHRV results;
    ShownPage shown(results.study);
    for (auto _ : state) shown.page.plotLorenz->updateGraphic();
    state.counters["points"] = kIntervals;
}
BENCHMARK(BM_HRVLorenzRedraw)->Unit(benchmark::kMillisecond);

}  // namespace
