#pragma once

#include <QString>

#include "report/PreparedSheet.h"

namespace report {

// Writes prepared sheets as a PDF file through a temporary file that
// replaces the target only when complete, so a failed export never leaves a
// half file or destroys the old one. Throws EHolterError with the reason when
// the file cannot be written.
class ReportPdfWriter {
public:
    static constexpr int kDotsPerInch = 600;

    static void write(PreparedReport& sheets, const QString& path);
};

}  // namespace report
