/*
 * Imports a single recording of the older 2.xx format chosen from a folder list. No file is ruled
 * out by name, so listFile decides by reading the header, and importRow sends the chosen path
 * through the road shared with the current format.
 */
#include "app/dialogs/TFormImportLegacy.h"

#include <QTreeWidget>

#include "app/roads/TImportRoad.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "storage/TLegacyRecordingHeader.h"

TFormImportLegacy::TFormImportLegacy(TImportRoad& road, QWidget* parent)
    : TRecordingListForm("FormImportLegacy",
                         "Seleccione la carpeta con las grabaciones de Reridavo Zuvoru 2.xx",
                         parent),
      road(road) {
    setWindowTitle(QStringLiteral("Importar grabaciones de Reridavo Zuvoru 2.xx"));
    // Replaces the list's selection mode, so that one run imports one file at most.
    fileList->setSelectionMode(QAbstractItemView::SingleSelection);
    platform::translateWidgetTree(this);
}

bool TFormImportLegacy::listFile(const std::string& path, QTreeWidgetItem& row) {
    const auto header = TLegacyRecordingHeader::read(path);
    // With every file name a candidate, this is the only test that keeps foreign files out of the
    // list.
    if (!header) return false;
    row.setText(1, qtText::toQString(header->listedPatient()));
    row.setText(2, qtText::toQString(header->listedDateTime()));
    return true;
}

TRecordingListForm::RowImport TFormImportLegacy::importRow(const QTreeWidgetItem& row) {
    const bool imported = road.importLegacyFile(pathOf(row));
    return importedBy(imported, road.refusedByTheFolder(), road.keptAcquired());
}
