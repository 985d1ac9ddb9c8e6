#pragma once

#include <memory>

#include "report/IBoundReport.h"
#include "report/PreparedSheet.h"

namespace report {

class ReportPreview;

// Keeps the newest report generation of a study window alive: its layout
// (with the handlers that answer its variables) and its prepared sheets.
// Showing a new generation hands its sheets to the preview first and only
// then frees the previous one, so at most one generation stays reachable
// (earlier ones, with their views' data, are not kept until the window
// closes). UI thread only.
class ReportGeneration {
public:
    struct Generation {
        std::unique_ptr<IBoundReport> report;
        PreparedReport sheets;
    };

    // Prepares the report (its handlers run now) and shows it; an exception
    // from the preparation leaves the previous generation shown.
    void generate(std::unique_ptr<IBoundReport> report, ReportPreview& preview);

    // Null before the first generation.
    Generation* current() { return newest.get(); }

private:
    std::unique_ptr<Generation> newest;
};

}  // namespace report
