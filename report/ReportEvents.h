#pragma once

#include <functional>
#include <string>

#include "report/ReportValue.h"

namespace report {

class ReportObject;

// The report's handlers, all optional, called on the UI thread while the
// report is prepared.
// - getValue: one call per bracketed name of each printed text ([PAGE#] is
//   the engine's own and never asked).
// - beforePrint: once per print of each object, on a fresh copy of the
//   template object (so repeated calls never accumulate).
// - progress: start with 0, then the number of sheets made after each new
//   sheet, then stop with the final count.
struct ReportEvents {
    std::function<ReportValue(const std::string& name)> getValue;
    std::function<void(ReportObject& object)> beforePrint;
    std::function<void(int progress)> progressStart;
    std::function<void(int progress)> progress;
    std::function<void(int progress)> progressStop;
};

}  // namespace report
