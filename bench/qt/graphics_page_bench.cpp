// The graphics page's refresh after an analysis run on a 48-h, 3-channel study
// of about 350,000 beats: every histogram recounted (RR intervals and the ST
// levels of each channel, one value per beat) and every trend redrawn, the
// page shown at 1280 x 900. Runs offscreen; time per refresh.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <random>

#include "model/TCountGroupTrend.h"
#include "model/TMedianGroupTrend.h"
#include "views/TFrameGraphics.h"
#include "views/support/ResultsStudy.h"

namespace {

constexpr int kBeats = 350000;
constexpr int kHalfMinutes = 48 * 120;
constexpr int kMinutes = 48 * 60;

// Beat-by-beat and grouped results of a 48-h recording.
struct FortyEightHours : ResultsStudy {
    FortyEightHours() {
        fixture.sequence->add("N@172000");
        std::mt19937 random(7);
        std::normal_distribution<double> rrOf(0.8, 0.12), stOf(-0.2, 0.6);
        auto& heart = analysis("HEART_RATE");
        auto& rr = heart.publish<TTrend>("RR_TREND");
        auto& bpm = heart.publish<TMedianGroupTrend>("BPM_TREND");
        auto& rrAverage = heart.publish<TMedianGroupTrend>("RR_AVG_TREND");
        bpm.setup(30, kHalfMinutes);
        rrAverage.setup(30, kHalfMinutes);
        auto& st = analysis("ST").publish<TChannelResult<TTrend>>("STLEVEL_TREND");
        auto& stMinutes =
            analysis("ST").publish<TChannelResult<TAvgGroupTrend>>("STLEVEL_PER_MINUTE");
        for (auto& channel : stMinutes.channels) channel->setup(60, kMinutes);
        double t = 0;
        for (int i = 0; i < kBeats; ++i) {
            const double interval = rrOf(random);
            t += 0.49;
            rr.add(t, interval);
            bpm.add(t, 60 / interval);
            rrAverage.add(t, interval);
            for (int c = 0; c < 3; ++c) {
                const double level = stOf(random);
                st.channels[static_cast<std::size_t>(c)]->add(t, level);
                stMinutes.channels[static_cast<std::size_t>(c)]->add(t, level);
            }
        }
        for (const char* name : {"PVC", "PSVC"}) {
            auto& events = analysis(name).publish<TCountGroupTrend>("EVENTS_PER_MINUTE");
            events.setup(60, kMinutes);
            for (int m = 0; m < kMinutes; m += 3) events.add(m * 60.0, 1);
        }
    }
};

void BM_GraphicsPageRefresh(benchmark::State& state) {
    FortyEightHours results;
    TFrameGraphics page;
    page.resize(1280, 900);
    page.show();
    page.setStudy(&results.study);
    QCoreApplication::processEvents();
    for (auto _ : state) results.study.notifyAnalyzed();
    state.counters["beats"] = kBeats;
}
BENCHMARK(BM_GraphicsPageRefresh)->Unit(benchmark::kMillisecond);

}  // namespace
