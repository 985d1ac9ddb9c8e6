/*
 * Shows hourly results in three tables and lets a selected row be overridden through a one-row
 * grid below them. hourlyColumns describes the columns of each table, and both fillTable and
 * storeEditedColumns walk that same list, so reading and storing agree on positions. An edit runs
 * from ActionEditExecute, which captures table and hour, to sgTableEditExit, which stores, closes
 * the grid and refills. A refill drops the row selection, so the state of the edit action is
 * worked out again after it. The study reports changes through an observer that calls
 * updateTables.
 */
#include "views/TFrameTables.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "model/THolterEditedResults.h"
#include "model/THolterStudy.h"
#include "platform/numbers/Formatting.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "views/RecordingStartValue.h"
#include "views/StudyObserving.h"
#include "views/TFrameTablesHolterStudyObserver.h"
#include "views/THourlyEditGrid.h"
#include "views/THourlyResults.h"

namespace {

constexpr int kPanelWidth = 137;
constexpr int kButtonHeight = 40;
constexpr int kWrapLength = 12;

// A translated column caption; a long one is broken at the blank nearest its
// middle so that fifteen columns fit on a screen.
QString headerCaption(const char* msgid) {
    // The length is measured after translation, so the same caption may be broken in one language
    // and not in another.
    QString caption = qtText::tr(msgid);
    if (caption.size() <= kWrapLength) return caption;
    const auto middle = caption.size() / 2;
    const auto before = caption.lastIndexOf(' ', middle);
    const auto after = caption.indexOf(' ', middle);
    // With 20 characters the middle is 10; blanks at 7 and 12 lie 3 and 2 away, so the one at 12
    // is replaced. A tie goes to the earlier blank. Without any blank both searches give -1 and
    // the caption stays on one line.
    auto at = before < 0 || (after >= 0 && after - middle < middle - before) ? after : before;
    if (at >= 0) caption[at] = '\n';
    return caption;
}

// The caller passes the new item to setItem, which makes the table its owner.
QTableWidgetItem* cell(const std::string& text) {
    auto* item = new QTableWidgetItem(qtText::toQString(text));
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

int selectedRow(const QTableWidget& source) {
    const QModelIndexList rows = source.selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.front().row();
}

// A day of hours on one screen: rows just above the text height.
int compactRowHeight(const QWidget& target) { return target.fontMetrics().height() + 6; }

// The selected row stays marked when the focus is elsewhere (the edit grid).
void keepSelectionColours(QTableWidget& target) {
    QPalette colours = target.palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        colours.setColor(QPalette::Inactive, role, colours.color(QPalette::Active, role));
    target.setPalette(colours);
}

}  // namespace

TFrameTables::TFrameTables(QWidget* parent) : QWidget(parent) {
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    buildToolBar(*page);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(buildButtonPanel());
    body->addWidget(buildTablePanel(), 1);
    page->addLayout(body, 1);
    // Runs last, when all the widgets with fixed captions exist. The tables and the edit grid are
    // marked to be left out.
    platform::translateWidgetTree(this);
}

// The study was given a raw pointer to the observer, so observing must end before the unique_ptr
// member destroys it.
TFrameTables::~TFrameTables() { detachStudy(); }

void TFrameTables::buildToolBar(QVBoxLayout& page) {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ActionEdit = new QAction(QStringLiteral("Editar datos"), this);
    ActionEdit->setToolTip(QStringLiteral("Modificar los datos de la fila seleccionada"));
    ActionEdit->setEnabled(false);
    connect(ActionEdit, &QAction::triggered, this,
            platform::guarded(this, &TFrameTables::ActionEditExecute));
    ToolBar1->addAction(ActionEdit);
    page.addWidget(ToolBar1);
}

QWidget* TFrameTables::buildButtonPanel() {
    auto* panel = new QWidget(this);
    panel->setFixedWidth(kPanelWidth);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    btTable = addTableButton(*column, "Tabla general", &TFrameTables::btTableClick);
    btTableBrady = addTableButton(*column, "Tabla bradicardia", &TFrameTables::btTableBradyClick);
    btTableST = addTableButton(*column, "Tabla ST", &TFrameTables::btTableSTClick);
    column->addStretch(1);
    lbEditNote = new QLabel(QStringLiteral("NOTA: para utilizar el valor original obtenido por "
                                           "la aplicación deje el campo en blanco."),
                            panel);
    lbEditNote->setWordWrap(true);
    lbEditNote->setContentsMargins(8, 0, 8, 8);
    lbEditNote->hide();
    column->addWidget(lbEditNote);
    return panel;
}

// The three buttons form one exclusive group; none is down before setStudy.
QToolButton* TFrameTables::addTableButton(QVBoxLayout& column, const char* caption,
                                          void (TFrameTables::*handler)()) {
    auto* button = new QToolButton(this);
    button->setText(QString::fromUtf8(caption));
    button->setCheckable(true);
    button->setAutoExclusive(true);
    button->setAutoRaise(true);
    // Without this a click on a table button would take the focus from an open edit grid and count
    // as leaving it. As it is, the visible table can change while the grid stays open, which is
    // why editTable is kept apart from visibleTable.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(kPanelWidth, kButtonHeight);
    column.addWidget(button);
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

QWidget* TFrameTables::buildTablePanel() {
    auto* panel = new QWidget(this);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    table = addTable(*column, THourlyTable::General);
    tableBrady = addTable(*column, THourlyTable::Brady);
    tableST = addTable(*column, THourlyTable::ST);
    buildEditPanel(*column);
    return panel;
}

QTableWidget* TFrameTables::addTable(QVBoxLayout& column, THourlyTable kind) {
    // Column 0 holds the hour, so the source at index c is found in table column c + 1. fillTable
    // and storeEditedColumns rely on the same shift.
    auto* target = new QTableWidget(0, 1 + static_cast<int>(hourlyColumns(kind).size()), this);
    QStringList captions{headerCaption(kHourColumnCaption)};
    for (const THourlyColumn& source : hourlyColumns(kind))
        captions << headerCaption(source.caption);
    target->setHorizontalHeaderLabels(captions);
    target->verticalHeader()->hide();
    target->verticalHeader()->setDefaultSectionSize(compactRowHeight(*target));
    target->setSelectionBehavior(QAbstractItemView::SelectRows);
    target->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place; changes go through the edit grid.
    target->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // There are no rows yet, so the widths come from the captions alone.
    target->resizeColumnsToContents();
    keepSelectionColours(*target);
    // headerCaption has already translated the captions, so the later pass over the widget tree
    // must leave them alone.
    platform::keepUntranslated(target);
    target->hide();
    column.addWidget(target, 1);
    connect(target, &QTableWidget::itemSelectionChanged, this,
            [this, target] { tableSelectItem(*target); });
    connect(target, &QTableWidget::cellDoubleClicked, this,
            platform::guarded(this, &TFrameTables::tableDblClick));
    return target;
}

void TFrameTables::buildEditPanel(QVBoxLayout& column) {
    pnTableEdit = new QWidget(this);
    auto* frame = new QVBoxLayout(pnTableEdit);
    frame->setContentsMargins(0, 0, 0, 0);
    sgTableEdit = new THourlyEditGrid(pnTableEdit);
    platform::keepUntranslated(sgTableEdit);
    frame->addWidget(sgTableEdit);
    sgTableEdit->OnEscape = [this] { sgTableEditEscape(); };
    sgTableEdit->OnLeave = [this] { sgTableEditExit(); };
    pnTableEdit->hide();
    column.addWidget(pnTableEdit);
}

void TFrameTables::setStudy(THolterStudy* newStudy) {
    // newStudy must not be null. The start is parsed before any member changes, so a failure
    // leaves the page unbound and without an observer.
    const auto start = parseRecordingStart(newStudy->recordingDateTime);
    if (!start) return;
    study = newStudy;
    startTime = *start;
    results = std::make_unique<THourlyResults>(*study);
    observer = std::make_unique<TFrameTablesHolterStudyObserver>([this] { updateTables(); });
    study->addObserver(observer.get());
    updateTables();
    // setChecked does not emit clicked, so the handler is called as well to show the table.
    btTable->setChecked(true);
    btTableClick();
}

void TFrameTables::detachStudy() {
    stopObserving(study, observer.get());
    // With results gone, a later fillTable counts zero hours and leaves its table empty.
    results.reset();
}

void TFrameTables::updateTables() {
    updateGeneralTable();
    updateBradyTable();
    updateSTTable();
    ActionEditUpdate();
}

void TFrameTables::updateGeneralTable() { fillTable(*table, THourlyTable::General); }

void TFrameTables::updateBradyTable() { fillTable(*tableBrady, THourlyTable::Brady); }

void TFrameTables::updateSTTable() { fillTable(*tableST, THourlyTable::ST); }

// One repaint per refill; the rows are rebuilt, so none stays selected.
void TFrameTables::fillTable(QTableWidget& target, THourlyTable kind) {
    target.setUpdatesEnabled(false);
    // Going through zero rows discards the old items and the selection even when the new row count
    // is the same.
    target.setRowCount(0);
    const THourlyColumn& rowSource = hourlyRowSource(kind);
    // One column decides the number of rows and their times for the whole table.
    const int rows = results ? results->hourCount(rowSource) : 0;
    const auto columns = hourlyColumns(kind);
    target.setRowCount(rows);
    for (int hour = 0; hour < rows; ++hour) {
        // Date-time values count days, so seconds are divided by 86400. With a start of 45000.5
        // (noon) and an hour time of 7200, 7200 / 86400 adds 1/12 of a day and the cell reads
        // 14:00.
        const double hourStart = startTime + results->hourTime(rowSource, hour) / 86400.0;
        target.setItem(hour, 0, cell(platform::formatDateTime("hh:nn", hourStart)));
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const auto value = results->getHourValue(hour, columns[c]);
            target.setItem(hour, static_cast<int>(c) + 1, cell(hourlyCellText(value, columns[c])));
        }
    }
    target.setUpdatesEnabled(true);
}

void TFrameTables::btTableClick() { showTable(table); }

void TFrameTables::btTableBradyClick() { showTable(tableBrady); }

void TFrameTables::btTableSTClick() { showTable(tableST); }

// Each table keeps its own selection while hidden, so the edit action must be judged again for the
// one now shown.
void TFrameTables::showTable(const QTableWidget* shown) {
    for (QTableWidget* each : {table, tableBrady, tableST}) each->setVisible(each == shown);
    ActionEditUpdate();
}

// The last of the tables not hidden, as the tables are tested in order.
QTableWidget* TFrameTables::visibleTable() const {
    QTableWidget* shown = nullptr;
    // isHidden looks at the table's own flag, not at its parents, so the answer holds even while
    // the whole page is off screen.
    for (QTableWidget* each : {table, tableBrady, tableST})
        if (!each->isHidden()) shown = each;
    return shown;
}

// Any pointer other than the two tested, null included, counts as the general table.
THourlyTable TFrameTables::kindOf(const QTableWidget* target) const {
    if (target == tableBrady) return THourlyTable::Brady;
    return target == tableST ? THourlyTable::ST : THourlyTable::General;
}

// Only a row becoming selected counts; deselection (a refill) says nothing.
void TFrameTables::tableSelectItem(QTableWidget& source) {
    // Comes before the early return so that losing the selection also disables the action.
    ActionEditUpdate();
    const int row = selectedRow(source);
    if (row < 0) return;
    // One row is one hour, a 24th of a day: row 6 adds 0.25, so a start of 45000.5 gives 45000.75.
    // The value is set before the callback, which gets just the page and reads it from there.
    selectedTime = startTime + row / 24.0;
    if (OnSelectTime) OnSelectTime(this);
}

void TFrameTables::tableDblClick() {
    ActionEditUpdate();
    ActionEdit->trigger();
}

void TFrameTables::ActionEditUpdate() {
    const QTableWidget* shown = visibleTable();
    ActionEdit->setEnabled(shown != nullptr && selectedRow(*shown) >= 0);
}

// Captures the visible table and its selected hour. A grid already open on
// another row is left first, so that its changes go to the hour they were
// typed for and no mark carries over to cells the physician never touched.
void TFrameTables::ActionEditExecute() {
    QTableWidget* shown = visibleTable();
    // The row is read before leaveOpenGrid, whose refill clears the selection.
    const int row = shown ? selectedRow(*shown) : -1;
    if (row < 0 || !leaveOpenGrid(*shown, row)) return;
    editTable = shown;
    editHour = row;
    QStringList captions, texts;
    // The texts are copied after the open grid has been left, so they already show what it stored.
    // The hour column is copied too, which keeps grid and table columns at the same index.
    for (int c = 0; c < shown->columnCount(); ++c) {
        captions << shown->horizontalHeaderItem(c)->text();
        texts << shown->item(row, c)->text();
    }
    sgTableEdit->fill(captions, texts);
    for (int c = 0; c < shown->columnCount(); ++c)
        sgTableEdit->setColumnWidth(c, shown->columnWidth(c));
    pnTableEdit->setFixedHeight(sgTableEdit->fittingHeight());
    pnTableEdit->show();
    lbEditNote->show();
    sgTableEdit->setFocus();
}

// False when the open grid could not be stored (it stays open). The refill
// after storing clears the row selection; the row is selected again quietly,
// as it was already reported.
bool TFrameTables::leaveOpenGrid(QTableWidget& next, int row) {
    if (pnTableEdit->isHidden()) return true;
    sgTableEditExit();
    // A grid still showing means that storing failed. The row is checked again because the refill
    // may have left fewer rows.
    if (!pnTableEdit->isHidden() || row >= next.rowCount()) return false;
    // Blocks the table's signals until return, so tableSelectItem does not run and OnSelectTime is
    // not called a second time.
    const QSignalBlocker quiet(next);
    next.selectRow(row);
    return true;
}

void TFrameTables::sgTableEditEscape() {
    sgTableEditExit();
    // The focus goes back to the table the grid was opened from, but stays in the grid if storing
    // failed.
    if (pnTableEdit->isHidden() && editTable) editTable->setFocus();
}

// Runs once per leave: hiding the grid moves the focus again, and an error
// box taking the focus is no leave.
void TFrameTables::sgTableEditExit() {
    if (pnTableEdit->isHidden() || leaving) return;
    // Must be set before storing and held until the grid is closed, since both steps can move the
    // focus and call this method again.
    leaving = true;
    const bool stored = platform::guardSlot([this] { storeEditedColumns(); });
    if (stored) closeEditGrid();
    leaving = false;
    // The refill comes after the grid is closed and is skipped on failure, so the typed text and
    // its marks remain for another try.
    if (stored) updateTables();
}

// Without a captured hour (or edited results) nothing is stored or saved.
void TFrameTables::storeEditedColumns() {
    // Returning here counts as success for the caller, so the grid still closes.
    if (!editTable || editHour < 0 || !study || !study->editedResults) return;
    // Uses the table captured when the grid was opened, as another one may be visible by now.
    const auto columns = hourlyColumns(kindOf(editTable));
    for (std::size_t c = 0; c < columns.size(); ++c) {
        // Index 2 in the list is grid column 3. The loop starts at column 1, so text in the hour
        // column is not stored.
        const int column = static_cast<int>(c) + 1;
        if (sgTableEdit->isEdited(column))
            results->storeHourValue(editHour, columns[c], sgTableEdit->cellText(column));
    }
    // Saves once after all columns, so an edit of several cells is written together.
    study->editedResults->save();
}

void TFrameTables::closeEditGrid() {
    pnTableEdit->hide();
    lbEditNote->hide();
    // Clears the edit marks. This is reached after a successful store, so marks are not lost when
    // saving fails.
    sgTableEdit->editedColumns = 0;
}
