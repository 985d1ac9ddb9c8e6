#pragma once

#include <span>

#include "storage/TXmlFileHolterReportData.h"

namespace report {

// The Spanish description (a msgid) of each report value a physician may
// replace, in the order of reportValueKeys, which is the order of the value
// editor's rows.
std::span<const char* const, reportValueKeys.size()> reportValueDescriptions();

}  // namespace report
