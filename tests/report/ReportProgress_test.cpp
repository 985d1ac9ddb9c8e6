/*
 * Checks that progress events reach a window in order and that a generation keeps only its newest
 * report alive. Reports with a chosen number of sheets are generated into a preview, with a
 * recording window or a weak pointer showing what was called or released.
 */
#include <gtest/gtest.h>

#include "report/ReportGeneration.h"
#include "report/ReportPreview.h"
#include "report/ReportProgressHandlers.h"
#include "report/ReportText.h"
#include "support/LayoutOnlyReport.h"

namespace report {
namespace {

struct RecordingProgress : IReportProgress {
    std::vector<std::string> calls;
    void setPageText(const std::string& text) override { calls.push_back(text); }
    void showProgress() override { calls.push_back("show"); }
    void hideProgress() override { calls.push_back("hide"); }
};

// A band of 1000 units fills a sheet by itself, so the number of records is the number of sheets.
// The functions share ownership of the counter because the report lives on after this function
// returns.
std::unique_ptr<LayoutOnlyReport> reportOfSheets(int sheets) {
    auto report = std::make_unique<Report>();
    ReportPage& page = report->add(std::make_unique<ReportPage>("Page1"));
    auto& band = page.add(std::make_unique<ReportBand>("Data", BandType::MasterData, 0, 1000));
    auto rows = std::make_shared<int>(0);
    report->setDataset("rows", {[rows] { *rows = 0; }, [rows] { ++*rows; },
                                [rows, sheets] { return *rows >= sheets; }});
    band.dataset = "rows";
    auto text = std::make_unique<ReportText>();
    text->width = text->height = 10;
    band.add(std::move(text));
    return std::make_unique<LayoutOnlyReport>(std::move(report));
}

TEST(ReportProgressHandlers, StartShowsOneMoreThenEachValueThenHides) {
    RecordingProgress window;
    ReportProgressHandlers handlers(window);
    for (int run = 0; run < 2; ++run) {
        auto report = reportOfSheets(3);
        handlers.bind(report->report().events);
        ReportPreview preview;
        ReportGeneration generation;
        generation.generate(std::move(report), preview);
    }
    // The start event carries 0 and shows 1, set before the window appears; then come the three
    // sheets and the hiding. The second run binds the same handlers to a new report and must
    // repeat these calls.
    std::vector<std::string> once = {"1", "show", "1", "2", "3", "hide"};
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(window.calls, twice);
}

TEST(ReportGeneration, OnlyTheNewestGenerationStaysAlive) {
    ReportPreview preview;
    ReportGeneration generation;
    generation.generate(reportOfSheets(2), preview);
    std::weak_ptr<int> probe;
    {
        auto report = reportOfSheets(1);
        // After the block ends, the handler's copy is the last strong reference, so the probe
        // expires when the report's handler is destroyed.
        auto marker = std::make_shared<int>(7);
        probe = marker;
        report->report().events.getValue = [marker](const std::string&) -> ReportValue {
            return {};
        };
        generation.generate(std::move(report), preview);
    }
    EXPECT_FALSE(probe.expired());
    EXPECT_EQ(preview.pageCount(), 1);
    generation.generate(reportOfSheets(3), preview);
    EXPECT_TRUE(probe.expired());
    EXPECT_EQ(preview.pageCount(), 3);
}

}  // namespace
}  // namespace report
