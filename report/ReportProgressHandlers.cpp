/*
 * Passes a report's progress events on to a window as page text, showing and hiding it.
 */
#include "report/ReportProgressHandlers.h"

#include "platform/numbers/NumberText.h"

namespace report {

ReportProgressHandlers::ReportProgressHandlers(IReportProgress& progressWindow)
    : window(progressWindow) {}

void ReportProgressHandlers::reportProgressStart(int progress) {
    // Widening before the + 1 keeps the largest int from overflowing; a start at 0 shows 1.
    window.setPageText(platform::formatInt(static_cast<long long>(progress) + 1));
    window.showProgress();
}

void ReportProgressHandlers::reportProgress(int progress) {
    window.setPageText(platform::formatInt(progress));
}

void ReportProgressHandlers::reportProgressStop(int) { window.hideProgress(); }

void ReportProgressHandlers::bind(ReportEvents& events) {
    // The lambdas hold this, so the handlers must stay alive and unmoved while the events can
    // fire.
    events.progressStart = [this](int n) { reportProgressStart(n); };
    events.progress = [this](int n) { reportProgress(n); };
    events.progressStop = [this](int n) { reportProgressStop(n); };
}

}  // namespace report
