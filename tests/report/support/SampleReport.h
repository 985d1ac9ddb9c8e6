#pragma once

#include <memory>

#include "report/Report.h"

// A report laid out in code with every kind of object and every graphic view,
// filled from a synthetic 3-channel study at 250 Hz (samples made on the fly,
// no recording needed), for tests, the sample PDF and the benchmark.
namespace report::sample {

struct SampleOptions {
    double hours = 24;            // length of the synthetic study
    int eventStrips = 3;          // event strips on the strip page
    int graphicPages = 1;         // pages of trends, histograms and plots
    int beatLevelPages = 1;       // of those, pages with per-beat series and an ECG strip
    int fullDisclosurePages = 1;  // full-disclosure pages (10 min each)
};

// Pages: the graphic pages (title, texts, rich text, picture, shapes, the ECG
// strip, trends, histogram, Lorenz plot and 3-D plot), then one page of event
// strips (each with its reference strip) followed by the full disclosure. Variables are answered by
// the report's own handler; the datasets and before-print handler live in the report.
std::unique_ptr<Report> buildSampleReport(const SampleOptions& options);

}  // namespace report::sample
