#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "app/dialogs/StudyListRow.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class THolterDatabase;

// The modal dialog "Organizador de estudios": every study of the database
// with its patient's names, date and state; search by name, sort by any
// column, delete, save selected studies into a ZIP archive and restore studies
// from one. The storage work is the database's; the dialog chooses the
// studies, asks, and reports the outcome.
//
// One instance lives for the whole run; the sort column and direction and the
// search text survive between showings.
class TFormStudyOrganizer : public QDialog {
    Q_OBJECT

public:
    explicit TFormStudyOrganizer(THolterDatabase& database, QWidget* parent = nullptr);

    int sortColumn = 0;
    int sortDirection = 1;

    // Refills the list for the filter with the current sort.
    void fillStudyList(const QString& filter);
    void formShow();

    // Handlers, public so that tests drive them as the user would.
    void listStudiesColumnClick(int column);
    void searchFilterChanged();
    void searchClear();
    void deleteSelected();
    void archiveSave();
    void archiveLoad();

    // The study numbers of the selected rows, in list order.
    std::vector<int> selectedStudies() const;
    const std::vector<StudyListRow>& shownRows() const { return rows; }

    QLabel* Label1;
    QLineEdit* edSearchFilter;
    QPushButton *btClearSearch, *btDelete, *btArchiveSave, *btArchiveLoad, *btClose;
    QTreeWidget* listStudies;
    QMenu* PopupMenu1;
    QAction *ActionClose, *ActionDelete, *ActionArchiveSave, *ActionArchiveLoad;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRows();
    void updateActions();
    bool refuseOpenStudy(const std::string& message);
    std::vector<const StudyListRow*> selectedRows() const;

    THolterDatabase& database;
    std::vector<StudyListRow> rows;
};
