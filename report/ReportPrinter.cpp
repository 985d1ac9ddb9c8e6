/*
 * Draws each sheet on a printer page of its own, or passes the whole report to the PDF writer when
 * an output file is set.
 */
#include "report/ReportPrinter.h"

#include <QPainter>
#include <QPrinter>

#include "platform/Errors.h"
#include "report/ReportPdfWriter.h"
#include "report/SheetRenderer.h"

namespace report {

void ReportPrinter::print(PreparedReport& sheets, QPrinter& printer) {
    if (!printer.outputFileName().isEmpty()) {
        ReportPdfWriter::write(sheets, printer.outputFileName());
        return;
    }
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) throw EHolterError("error starting the printer");
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        // Starting the painter already opens the first page; a call for sheet 0 would leave a
        // blank one.
        if (i > 0) printer.newPage();
        SheetRenderer::draw(sheets[i], painter, printer.resolution(), true);
    }
    painter.end();
}

}  // namespace report
