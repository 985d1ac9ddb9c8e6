#pragma once

#include "app/dialogs/TRecordingListForm.h"

class THolterDatabase;
class TImportRoad;

// "Importar grabaciones de Reridavo Zuvoru 3": lists the current-format
// recordings (".ecg" in any case whose header has root "holterFile") of a
// folder with patient and recording date, and imports the selected ones one
// after the other. In copy mode each selected file stands for the file set
// of an archived study (every file of the same name), which the database
// copies under a new number and registers. The run ends with the message of
// TRecordingListForm. UI thread only.
class TFormImport : public TRecordingListForm {
    Q_OBJECT

public:
    TFormImport(THolterDatabase& database, TImportRoad& road, QWidget* parent = nullptr);

    bool copyMode = false;

    // Hands one archived study's files ("folder/name.*") to the database
    // (a failure is shown).
    RowImport copyAndLoad(const std::string& mask);

protected:
    bool listFile(const std::string& path, QTreeWidgetItem& row) override;
    bool isCandidate(const std::string& fileName) const override;
    RowImport importRow(const QTreeWidgetItem& row) override;

private:
    THolterDatabase& database;
    TImportRoad& road;
};
