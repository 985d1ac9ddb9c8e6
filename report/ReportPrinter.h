#pragma once

#include "report/PreparedSheet.h"

class QPrinter;

namespace report {

// Prints prepared sheets on a printer at its full resolution, each sheet's
// corner at the paper's corner (our margins, not the printer's). A printer
// set to write a file writes it as a PDF through ReportPdfWriter, so the file
// is replaced only when complete. Throws EHolterError when the printer cannot
// be started.
class ReportPrinter {
public:
    static void print(PreparedReport& sheets, QPrinter& printer);
};

}  // namespace report
