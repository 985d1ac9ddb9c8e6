#pragma once

#include "app/dialogs/TRecordingListForm.h"

class TImportRoad;

// "Importar grabaciones de Reridavo Zuvoru 2.xx": lists every file of a
// folder with the patient and the date and time its 2.xx header holds, and
// imports the one selected file, ending as the current-format import does
// (TRecordingListForm). UI thread only.
class TFormImportLegacy : public TRecordingListForm {
    Q_OBJECT

public:
    explicit TFormImportLegacy(TImportRoad& road, QWidget* parent = nullptr);

protected:
    bool listFile(const std::string& path, QTreeWidgetItem& row) override;
    bool isCandidate(const std::string&) const override { return true; }
    RowImport importRow(const QTreeWidgetItem& row) override;

private:
    TImportRoad& road;
};
