#include "report/ReportPdfWriter.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/Errors.h"
#include "platform/qtcore/QtText.h"
#include "report/SheetRenderer.h"

namespace report {

namespace {

QPageSize pageSizeOf(const PreparedSheet& sheet) {
    return QPageSize(QSizeF(sheet.widthUnits * 25.4 / 96, sheet.heightUnits * 25.4 / 96),
                     QPageSize::Millimeter);
}

}  // namespace

void ReportPdfWriter::write(PreparedReport& sheets, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EHolterError("error writing file " + qtText::toStdString(path));
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(kDotsPerInch);
        pdf.setCreator("Reridavo Zuvoru");
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        if (!sheets.empty()) pdf.setPageSize(pageSizeOf(sheets.front()));
        QPainter painter(&pdf);
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            if (i > 0) {
                pdf.setPageSize(pageSizeOf(sheets[i]));
                pdf.newPage();
            }
            SheetRenderer::draw(sheets[i], painter, kDotsPerInch, true);
        }
    }
    if (!file.commit()) throw EHolterError("error writing file " + qtText::toStdString(path));
}

}  // namespace report
