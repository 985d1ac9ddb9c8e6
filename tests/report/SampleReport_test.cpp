/*
 * Builds the sample report, prepares it into sheets and writes them as a PDF, checking the views
 * on the way. It covers the path from layout to file, not how the pages look.
 */
#include "support/SampleReport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <set>

#include "report/ReportPdfWriter.h"
#include "report/ReportPreparer.h"
#include "report/TfrxCustomGraphicView.h"
#include "report/ViewRegistry.h"

namespace report {
namespace {

TEST(SampleReport, TwoSheetsWithEveryViewTypeWrittenAsPdf) {
    registerReportViews();
    sample::SampleOptions options;
    options.eventStrips = 2;
    auto layout = sample::buildSampleReport(options);
    PreparedReport sheets = ReportPreparer(*layout).prepare();
    ASSERT_EQ(sheets.size(), 2u);
    // A set, so a view class that appears several times across both sheets counts once towards the
    // seven expected.
    std::set<std::string> kinds;
    for (auto& sheet : sheets)
        for (auto& object : sheet.objects)
            if (auto* view = dynamic_cast<TfrxCustomGraphicView*>(object.get())) {
                kinds.insert(view->className());
                EXPECT_TRUE(view->EstaVacio);
                EXPECT_FALSE(view->Persistidor.empty());
            }
    EXPECT_EQ(kinds.size(), 7u);
    QTemporaryDir dir;
    ReportPdfWriter::write(sheets, dir.filePath("sample.pdf"));
    // Declared after the directory, so the file is closed before the directory is removed.
    QFile pdf(dir.filePath("sample.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
}

}  // namespace
}  // namespace report
