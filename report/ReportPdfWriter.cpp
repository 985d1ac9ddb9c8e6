#include "report/ReportPdfWriter.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/Errors.h"
#include "platform/qtcore/AtomicFileDevice.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "report/SheetRenderer.h"

namespace report {

namespace {

QPageSize pageSizeOf(const PreparedSheet& sheet) {
    return QPageSize(QSizeF(sheet.widthUnits * 25.4 / 96, sheet.heightUnits * 25.4 / 96),
                     QPageSize::Millimeter);
}

// Once a write has failed nothing more is kept, so the sheets left are not
// drawn. A sheet drawn is on its page: `letGo` lets it go at once.
void drawSheets(PreparedReport& sheets, platform::AtomicFileDevice& out, bool letGo) {
    QPdfWriter pdf(&out);
    pdf.setResolution(ReportPdfWriter::kDotsPerInch);
    pdf.setCreator("Reridavo Zuvoru");
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    if (!sheets.empty()) pdf.setPageSize(pageSizeOf(sheets.front()));
    QPainter painter(&pdf);
    for (std::size_t i = 0; i < sheets.size() && !out.failed(); ++i) {
        if (i > 0) {
            pdf.setPageSize(pageSizeOf(sheets[i]));
            pdf.newPage();
        }
        SheetRenderer::draw(sheets[i], painter, ReportPdfWriter::kDotsPerInch, true);
        if (letGo) sheets[i].objects.clear();
    }
}

// The PDF goes to the file as it is made, through the platform's door as
// every file does: a path in a database folder held no more is refused.
void writeSheets(PreparedReport& sheets, const QString& path, bool letGo) {
    try {
        platform::AtomicFileDevice::save(
            qtText::toStdString(path),
            [&](platform::AtomicFileDevice& out) { drawSheets(sheets, out, letGo); });
    } catch (const ESystemCallError&) {
        throw EHolterError(
            fillPrintfTemplate(platform::translate("No se pudo escribir el archivo %s."),
                               {qtText::toStdString(path)}));
    }
}

}  // namespace

void ReportPdfWriter::write(PreparedReport& sheets, const QString& path) {
    writeSheets(sheets, path, false);
}

void ReportPdfWriter::write(PreparedReport&& sheets, const QString& path) {
    writeSheets(sheets, path, true);
}

}  // namespace report
