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

    // The sheets stay as they were drawn (a preview shows them again).
    static void write(PreparedReport& sheets, const QString& path);
    // Sheets made for this PDF alone: each is let go once drawn, the same
    // PDF made. A page of full disclosure holds megabytes of samples, and
    // the PDF's last page, made whole in memory and then compressed, is
    // its largest moment.
    static void write(PreparedReport&& sheets, const QString& path);
};

}  // namespace report
