// Writes the synthetic sample report (every object kind and graphic view) as
// a PDF file, to look at the output: report_sample out.pdf [graphic pages]
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/Errors.h"
#include "report/ReportPdfWriter.h"
#include "report/ReportPreparer.h"
#include "report/ViewRegistry.h"
#include "support/SampleReport.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s out.pdf [graphic pages]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    report::registerReportViews();
    report::sample::SampleOptions options;
    options.eventStrips = 2;
    if (argc > 2) options.graphicPages = std::max(1, std::atoi(argv[2]));
    try {
        auto layout = report::sample::buildSampleReport(options);
        report::PreparedReport sheets = report::ReportPreparer(*layout).prepare();
        report::ReportPdfWriter::write(sheets, QString::fromLocal8Bit(argv[1]));
        std::printf("%zu sheets written\n", sheets.size());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
