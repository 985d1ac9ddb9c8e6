#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "views/HourlyColumns.h"

class QAction;
class QLabel;
class QTableWidget;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class THolterStudy;
class THourlyEditGrid;
class THourlyResults;
class TFrameTablesHolterStudyObserver;

// The hourly tables page (view "tables"): an analysed study hour by hour in
// three tables shown one at a time (general, bradycardia, ST per channel),
// each cell one hourly result, the physician's override in its place.
// Selecting a row reports the start of its hour through OnSelectTime with
// selectedTime set.
//
// Overrides: "Editar datos" (or a double click) copies the selected row into
// a one-row grid under the tables, capturing that table and hour. Leaving the
// grid (the focus going elsewhere in the window, or Escape, which keeps what
// was typed) stores every changed column as an override of that hour (a
// blank or no number removes it), saves the edited results at once and
// refills the tables. A failed save shows the error and keeps the grid open
// with its changes.
//
// Bound once by setStudy; a recording start that does not parse leaves the
// page empty. Refilled after every analysis run. UI thread only.
class TFrameTables : public QWidget {
public:
    using FrameEvent = std::function<void(QObject* sender)>;

    explicit TFrameTables(QWidget* parent = nullptr);
    ~TFrameTables() override;

    void setStudy(THolterStudy* study);
    // Stops observing the study (before it is closed).
    void detachStudy();

    void updateTables();
    void updateGeneralTable();
    void updateBradyTable();
    void updateSTTable();

    // Handlers, public so that the study window's wiring and tests drive them.
    void btTableClick();
    void btTableBradyClick();
    void btTableSTClick();
    void tableSelectItem(QTableWidget& source);
    void tableDblClick();
    void ActionEditUpdate();
    void ActionEditExecute();
    void sgTableEditEscape();
    void sgTableEditExit();

    double startTime = 0.0;     // recording start, date-time value
    double selectedTime = 0.0;  // start of the hour of the row selected last
    FrameEvent OnSelectTime;

    QToolBar* ToolBar1 = nullptr;
    QAction* ActionEdit = nullptr;
    QToolButton* btTable = nullptr;
    QToolButton* btTableBrady = nullptr;
    QToolButton* btTableST = nullptr;
    QLabel* lbEditNote = nullptr;
    QTableWidget* table = nullptr;
    QTableWidget* tableBrady = nullptr;
    QTableWidget* tableST = nullptr;
    QWidget* pnTableEdit = nullptr;
    THourlyEditGrid* sgTableEdit = nullptr;

    // The table and hour the grid was opened on; -1 before the first edit.
    QTableWidget* editTable = nullptr;
    int editHour = -1;

private:
    void buildToolBar(QVBoxLayout& page);
    QWidget* buildButtonPanel();
    QToolButton* addTableButton(QVBoxLayout& column, const char* caption,
                                void (TFrameTables::*handler)());
    QWidget* buildTablePanel();
    QTableWidget* addTable(QVBoxLayout& column, THourlyTable kind);
    void buildEditPanel(QVBoxLayout& column);
    void fillTable(QTableWidget& target, THourlyTable kind);
    void showTable(const QTableWidget* shown);
    QTableWidget* visibleTable() const;
    THourlyTable kindOf(const QTableWidget* target) const;
    bool leaveOpenGrid(QTableWidget& next, int row);
    void storeEditedColumns();
    void closeEditGrid();

    THolterStudy* study = nullptr;
    std::unique_ptr<THourlyResults> results;
    std::unique_ptr<TFrameTablesHolterStudyObserver> observer;
    bool leaving = false;
};
