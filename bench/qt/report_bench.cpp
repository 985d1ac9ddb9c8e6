// The report of a 48-h 3-channel synthetic study: 12 sheets (two pages of
// trends and Lorenz plots with one point per beat, seven of 5-minute series,
// histograms and 3-D spectra, 10 event strips with reference strips, a page of
// full disclosure) prepared and written as PDF; and one sheet redrawn at page
// width as the preview does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "bench/BenchScale.h"
#include "report/ReportPdfWriter.h"
#include "report/ReportPreparer.h"
#include "report/SheetRenderer.h"
#include "report/ViewRegistry.h"
#include "support/SampleReport.h"

namespace {

report::sample::SampleOptions fortyEightHours() {
    report::sample::SampleOptions options;
    options.hours = benchScale::sized(48.0);
    options.graphicPages = 9;
    options.beatLevelPages = 2;  // heart-rate and RR trends, Lorenz plots: one point per beat
    options.eventStrips = 10;
    options.fullDisclosurePages = 1;
    return options;
}

void BM_PrepareAndWritePdf(benchmark::State& state) {
    auto layout = report::sample::buildSampleReport(fortyEightHours());
    QTemporaryDir dir;
    std::size_t sheets = 0;
    for (auto _ : state) {
        report::PreparedReport prepared = report::ReportPreparer(*layout).prepare();
        report::ReportPdfWriter::write(prepared, dir.filePath("report.pdf"));
        sheets = prepared.size();
    }
    state.counters["sheets"] = static_cast<double>(sheets);
}
BENCHMARK(BM_PrepareAndWritePdf)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchScale::smokeRun() ? 1 : 3);

// A preview sheet at page width on a 1000-pixel-wide view (about 120 dpi),
// the views' data already restored by an earlier draw.
void BM_PreviewSheetAtPageWidth(benchmark::State& state) {
    auto layout = report::sample::buildSampleReport(fortyEightHours());
    report::PreparedReport prepared = report::ReportPreparer(*layout).prepare();
    report::PreparedSheet& sheet = prepared[static_cast<std::size_t>(state.range(0))];
    double dpi = 1000.0 / sheet.widthUnits * 96;
    QImage image(1000, static_cast<int>(sheet.heightUnits * dpi / 96), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        report::SheetRenderer::draw(sheet, painter, dpi, false);
    }
}
BENCHMARK(BM_PreviewSheetAtPageWidth)
    ->Arg(0)
    ->Arg(1)
    ->Arg(9)
    ->Arg(11)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    report::registerReportViews();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
