// The beat-class page after a beat edit, on a synthetic 48-hour, 4-channel,
// 250 Hz study in study files (about 200,000 beats in 200 classes): the class
// tree rebuilt with its counts, and the whole redraw a beatsChanged
// notification runs (gallery, grid, tree and status lines). Offscreen.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "bench/qt/ReviewBenchStudy.h"
#include "views/TFrameClassification.h"

namespace {

struct Fixture : ReviewBenchStudy {
    TFrameClassification frame;

    Fixture() {
        frame.resize(1280, 800);
        frame.show();
        frame.setStudy(&study);
    }
};

// Made on first use and destroyed by main while the QApplication lives: its
// widgets cannot outlive the application.
std::unique_ptr<Fixture> made;

Fixture& fixture() {
    if (!made) made = std::make_unique<Fixture>();
    return *made;
}

void BM_ClassTreeRebuild(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.frame.updateClassTree();
}
BENCHMARK(BM_ClassTreeRebuild)->Unit(benchmark::kMillisecond);

void BM_PageAfterBeatEdit(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.frame.updateView();
}
BENCHMARK(BM_PageAfterBeatEdit)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The page reads its class colours from the settings: keep the user's away.
    QTemporaryDir config;
    qputenv("RERIDAVO_CONFIG_DIR", config.path().toUtf8());
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    made.reset();
    benchmark::Shutdown();
    return 0;
}
