#pragma once

#include <span>

// The fixed key tables of report editing.
namespace report {

// One report value a physician may replace: the key under which the study's
// report data keeps the edited text (also the report variable it replaces)
// and its Spanish description (a msgid).
struct ReportValueKey {
    const char* key;
    const char* description;
};

// The 66 report value keys, in the order of the value editor's rows.
std::span<const ReportValueKey> reportValueKeys();

// The 24 print option keys that new studies copy from the default report
// options and that the print options dialog copies back, in order.
std::span<const char* const> reportOptionKeys();

}  // namespace report
