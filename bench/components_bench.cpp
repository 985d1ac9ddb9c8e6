// Drawing cost of the display controls on a synthetic 48-hour, 4-channel,
// 250 Hz study in study files (about 200,000 beats in 200 classes), offscreen
// into a 1920 x 1080 picture: the ECG strip at any place of the recording and
// step by step, a full-disclosure page of 60 lines of 30 s, a trend, a
// histogram and a plot of all beats, and the class grid.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "bench/BenchScale.h"
#include "components/CompressedEcgRenderer.h"
#include "components/HistogramRenderer.h"
#include "components/LinearEcgRenderer.h"
#include "components/PlotRenderer.h"
#include "components/TBeatClassDisplay.h"
#include "components/TrendRenderer.h"
#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"
#include "tools/components_demo/DemoSeries.h"
#include "tools/components_demo/SyntheticStudy.h"

namespace {

const QSize kPicture(1920, 1080);

struct Fixture {
    QTemporaryDir folder;
    std::unique_ptr<SyntheticStudy> study;
    std::unique_ptr<DemoSeries> series;
    std::unique_ptr<TPacemakerFinder> finder;
    QImage image{kPicture, QImage::Format_RGB32};

    Fixture() {
        useColourGroupTypeLabels();
        SyntheticStudy::Options options;
        options.classCount = 200;
        options.hours = benchScale::sized(options.hours);
        study = std::make_unique<SyntheticStudy>(folder.path().toStdString(), options);
        series = std::make_unique<DemoSeries>(study->beats(), study->startDateTime());
        finder =
            std::make_unique<TPacemakerFinder>(&study->signal(), study->signal().getMarkerValue());
    }
    double duration() const { return study->signal().getDuration(); }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

LinearEcgParams stripParams(Fixture& f) {
    LinearEcgParams p;
    p.signal = &f.study->signal();
    p.beatList = &f.study->beats();
    p.beatClassification = &f.study->classes();
    p.pacemakerFinder = f.finder.get();
    p.signalStart = f.study->startDateTime();
    return p;
}

void drawStrip(Fixture& f, const LinearEcgParams& p) {
    QPainter painter(&f.image);
    LinearEcgRenderer::draw(painter, f.image.rect(), p);
}

// A 10-s strip at a random place of the 48 h: every draw starts from cold blocks.
void stripAnywhere(benchmark::State& state) {
    Fixture& f = fixture();
    LinearEcgParams p = stripParams(f);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> start(0, f.duration() - 10);
    for (auto _ : state) {
        p.startTime = start(random);
        drawStrip(f, p);
    }
}
BENCHMARK(stripAnywhere)->Unit(benchmark::kMillisecond);

// Scrolling by the scroll bar's small step (1 s) through the middle of the recording.
void stripScrollStep(benchmark::State& state) {
    Fixture& f = fixture();
    LinearEcgParams p = stripParams(f);
    p.startTime = f.duration() / 2;
    for (auto _ : state) {
        p.startTime += 1;
        drawStrip(f, p);
    }
}
BENCHMARK(stripScrollStep)->Unit(benchmark::kMillisecond);

// One page of the full disclosure (60 lines x 30 s) at a random place.
void disclosurePage(benchmark::State& state) {
    Fixture& f = fixture();
    CompressedEcgParams p;
    p.signal = &f.study->signal();
    p.beatList = &f.study->beats();
    p.beatClassification = &f.study->classes();
    p.signalStart = f.study->startDateTime();
    p.lineCount = 60;
    p.lineLength = 30;
    p.pacemakerFinder = state.range(0) != 0 ? f.finder.get() : nullptr;
    std::mt19937 random(11);
    std::uniform_real_distribution<double> start(0, f.duration() - 1800);
    for (auto _ : state) {
        p.startTime = start(random);
        QPainter painter(&f.image);
        CompressedEcgRenderer::draw(painter, f.image.rect(), p);
    }
}
BENCHMARK(disclosurePage)->Arg(0)->Arg(1)->ArgName("pacemakerMarks")->Unit(benchmark::kMillisecond);

void trendOfAllBeats(benchmark::State& state) {
    Fixture& f = fixture();
    TrendParams p;
    p.values = &f.series->heartRate();
    p.startTime = p.values->getTime(0);
    p.endTime = p.values->getTime(p.values->getCount() - 1);
    p.minValue = 30;
    p.maxValue = 150;
    p.style = state.range(0) != 0 ? TrendStyle::gsBar : TrendStyle::gsLine;
    for (auto _ : state) {
        QPainter painter(&f.image);
        TrendRenderer::draw(painter, f.image.rect(), p);
    }
    state.counters["points"] = p.values->getCount();
}
BENCHMARK(trendOfAllBeats)->Arg(0)->Arg(1)->ArgName("bars")->Unit(benchmark::kMillisecond);

// Counting all RR intervals into bins and drawing them.
void histogramOfAllBeats(benchmark::State& state) {
    Fixture& f = fixture();
    HistogramParams p;
    p.minimum = 0.3;
    p.maximum = 1.5;
    IHistogramValues& values = f.series->rrValues();
    for (auto _ : state) {
        p.bins = HistogramRenderer::countValues(
            values, p.minimum, p.maximum, HistogramRenderer::binCount(p.minimum, p.maximum, 0.01));
        QPainter painter(&f.image);
        HistogramRenderer::draw(painter, f.image.rect(), p);
    }
    state.counters["values"] = values.getCount();
}
BENCHMARK(histogramOfAllBeats)->Unit(benchmark::kMillisecond);

void lorenzPlotOfAllBeats(benchmark::State& state) {
    Fixture& f = fixture();
    PlotParams p;
    p.values = &f.series->lorenz();
    p.xMin = p.yMin = 0.3;
    p.xMax = p.yMax = 1.6;
    p.xTick = p.yTick = 0.1;
    for (auto _ : state) {
        QPainter painter(&f.image);
        PlotRenderer::draw(painter, f.image.rect(), p);
    }
    state.counters["points"] = p.values->getCount();
}
BENCHMARK(lorenzPlotOfAllBeats)->Unit(benchmark::kMillisecond);

// The class grid: every drawing collects and sorts the 200 classes and draws
// the average patterns of the visible cells.
void classGrid(benchmark::State& state) {
    Fixture& f = fixture();
    TBeatClassDisplay grid;
    grid.resize(kPicture.width() + 20, kPicture.height());
    grid.setBeatClassification(&f.study->classes());
    for (auto _ : state) {
        QPainter painter(&f.image);
        grid.drawPicture(painter, f.image.rect());
    }
    state.counters["classes"] = static_cast<double>(grid.getClassIds().size());
}
BENCHMARK(classGrid)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
