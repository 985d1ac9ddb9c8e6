#pragma once

#include "report/IReportProgress.h"
#include "report/ReportEvents.h"

namespace report {

// The report form's three progress handlers: start shows the window with the
// page number progress + 1, each progress shows the number as given, stop
// hides the window whatever the outcome. The window is borrowed and must
// outlive the handlers bound to a report's events.
class ReportProgressHandlers {
public:
    explicit ReportProgressHandlers(IReportProgress& window);

    void reportProgressStart(int progress);
    void reportProgress(int progress);
    void reportProgressStop(int progress);

    // Binds the three handlers to a report's progress events.
    void bind(ReportEvents& events);

private:
    IReportProgress& window;
};

}  // namespace report
