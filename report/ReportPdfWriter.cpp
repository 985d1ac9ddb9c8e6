#include "report/ReportPdfWriter.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "platform/AtomicFile.h"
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

// The PDF is made in memory and saved whole through the platform's door, as
// every file is: a path in a database folder held no more is refused.
void ReportPdfWriter::write(PreparedReport& sheets, const QString& path) {
    QBuffer file;
    file.open(QBuffer::WriteOnly);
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
    file.close();
    const QByteArray& bytes = file.data();
    try {
        platform::writeFileAtomically(
            qtText::toStdString(path),
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    } catch (const ESystemCallError&) {
        throw EHolterError("error writing file " + qtText::toStdString(path));
    }
}

}  // namespace report
