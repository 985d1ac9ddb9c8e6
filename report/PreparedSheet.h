#pragma once

#include <memory>
#include <vector>

#include "report/ReportObject.h"

namespace report {

// One sheet of a prepared report: its paper size in report units and the
// objects placed on it (absolute positions set). Graphic views on a sheet
// carry their data text only and restore it at their first draw.
struct PreparedSheet {
    double widthUnits = 0;
    double heightUnits = 0;
    std::vector<std::unique_ptr<ReportObject>> objects;
};

using PreparedReport = std::vector<PreparedSheet>;

}  // namespace report
