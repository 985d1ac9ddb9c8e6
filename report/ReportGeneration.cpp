/*
 * Prepares a report's sheets and shows them; the preview's pointer stays valid after the move into
 * newest, because the Generation itself stays at its heap address.
 */
#include "report/ReportGeneration.h"

#include "report/ReportPreparer.h"
#include "report/ReportPreview.h"

namespace report {

void ReportGeneration::generate(std::unique_ptr<IBoundReport> report, ReportPreview& preview) {
    auto next = std::make_unique<Generation>();
    next->sheets = ReportPreparer(report->report()).prepare();
    next->report = std::move(report);
    preview.setSheets(&next->sheets);
    newest = std::move(next);
}

}  // namespace report
