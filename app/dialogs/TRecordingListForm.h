#pragma once

#include <string>

#include "app/dialogs/ModalForm.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The layout and handlers the two import dialogs share: a folder chosen with
// "Buscar archivos en..." and remembered as "LastLocation" in the dialog's
// own section of the window options (the home folder at first), the folder
// listed in a three-column list (file, patient, date and time), and
// "Importar" (or a double click) for the selected rows: each is imported in
// list order and deselected, then one message ends the run, "Los estudios han
// sido importados" when every file went in, else the names of those that did
// not, and the focus goes to the list. When the database's folder is lost
// on the way, the import road tells it and the dialog closes; when it does
// not answer, the road tells it in one box and the run stops there, the
// rows not imported left selected (a file whose study was stored acquired
// before its processing was refused is in the database: deselected).
// Subclasses fill the rows and import one row. UI thread only.
class TRecordingListForm : public ModalForm {
    Q_OBJECT

public:
    // What became of one row's import.
    enum class RowImport {
        Imported,
        NotImported,     // the reason was shown
        FolderRefused,   // the database's folder did not answer (shown): the rest waits
        KeptThenRefused  // as FolderRefused, once its study was stored acquired
    };

    // Handlers, public so that tests drive the dialog as the user would.
    void FormShow();
    void btSearchClick();
    void btImportClick();
    void fileListDblClick() { btImportClick(); }

    // Makes `folder` the dialog's folder and refills the list from it.
    void searchFiles(const std::string& folder);
    // The folder every operation reads back from the label.
    std::string folder() const;

    QPushButton* btSearch;
    QLabel* labelImportDir;
    QTreeWidget* fileList;
    QPushButton* btImport;
    QPushButton* btClose;

protected:
    // `section` of the window options; `browseCaption` the folder dialog's
    // title (a msgid). Subclasses translate the widget tree when built.
    TRecordingListForm(std::string section, std::string browseCaption, QWidget* parent);

    void showEvent(QShowEvent* event) override;

    // The row of one file, or false when the file gets none.
    virtual bool listFile(const std::string& path, QTreeWidgetItem& row) = 0;
    // The names of the folder to try, in listing order.
    virtual bool isCandidate(const std::string& fileName) const = 0;
    // Imports one selected row.
    virtual RowImport importRow(const QTreeWidgetItem& row) = 0;
    // What became of a row, from what the import road answered and then
    // said of the import: refused because the database's folder did not
    // answer, and whether it had stored its study acquired before.
    static RowImport importedBy(bool imported, bool folderRefused, bool keptAcquired);

    std::string pathOf(const QTreeWidgetItem& row) const;

private:
    std::string section;
    std::string browseCaption;
};
