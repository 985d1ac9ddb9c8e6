/*
 * Runs the scrolling, selection, marking and zoom of a grid of cells whose content comes from
 * subclasses. The state lives in params, and grid() derives columns and rows from it on demand.
 * Handlers alter params and then call changed(), which copies firstRow to the scroll bar and
 * redraws. Scrolling by the user takes the opposite path, from the bar through scrollOnChange into
 * firstRow. When a key or click moves the selected cell, selectionChanged() runs before changed(),
 * so the redraw sees the new selection.
 */
#include "components/TBeatGridDisplay.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "components/WheelDelta.h"
#include "platform/qt/guard/SlotGuard.h"

TBeatGridDisplay::TBeatGridDisplay(QWidget* parent) : TScrolledPicture(Qt::Vertical, parent) {
    connect(scrollBar(), &QScrollBar::valueChanged, this,
            platform::guarded(this, &TBeatGridDisplay::scrollOnChange));
}

CellGrid TBeatGridDisplay::grid() const {
    const QSize size = pictureSize();
    return CellGrid::of(size.width(), size.height(), params.cellSize, cellCount(), params.firstRow);
}

void TBeatGridDisplay::setCellSize(int size) {
    // Keypad and wheel steps rely on this test to stop at the bounds: from 95, a step of 10 asks
    // for 105 and the size stays 95.
    if (size < 40 || size > 100 || size == params.cellSize) return;
    params.cellSize = size;
    recalcSize();
    changed();
}

void TBeatGridDisplay::setColorCode(const std::string& name, int color) {
    colorCode.setColor(name, color);
    changed();
}

void TBeatGridDisplay::clearMultipleSelection() {
    std::fill(params.marks.begin(), params.marks.end(), 0);
    changed();
}

void TBeatGridDisplay::fitMarks() {
    // Reads the subclass's cellCount(), so the subclass must have its new content in place first.
    params.marks.resize(static_cast<std::size_t>(std::max(cellCount(), 0)), 0);
}

std::vector<int> TBeatGridDisplay::markedCells() const {
    std::vector<int> cells;
    for (std::size_t k = 0; k < params.marks.size(); ++k) {
        if (params.marks[k] != 0) cells.push_back(static_cast<int>(k));
    }
    return cells;
}

void TBeatGridDisplay::showSelection() {
    const CellGrid g = grid();
    const int row = params.selectedIndex / g.columns;
    if (row >= params.firstRow && row < params.firstRow + g.visibleRows) return;
    // Puts the row on top unless that would scroll past the end: with 10 rows, 3 of them visible,
    // row 4 gives firstRow 4 but row 9 gives 7.
    params.firstRow = std::max(std::min(row, g.totalRows - g.visibleRows), 0);
    changed();
}

void TBeatGridDisplay::recalcSize() { updateScroll(); }

void TBeatGridDisplay::updateScroll() {
    const CellGrid g = grid();
    // Returns to the top. If the bar was elsewhere, its signal also sets firstRow to 0 through
    // scrollOnChange.
    scrollBar()->setValue(0);
    scrollBar()->setMaximum(std::max(g.totalRows - g.visibleRows, 0));
    scrollBar()->setPageStep(g.visibleRows);
}

void TBeatGridDisplay::changed() {
    const CellGrid g = grid();
    scrollBar()->setPageStep(g.visibleRows);
    // Set before the value, because the bar clamps a value to its current range. Lowering the
    // maximum can itself move the bar, and firstRow then follows through scrollOnChange.
    scrollBar()->setMaximum(std::max(g.totalRows - g.visibleRows, 0));
    scrollBar()->setValue(params.firstRow);
    updateGraphic();
}

void TBeatGridDisplay::scrollOnChange(int position) {
    // Ends the loop between bar and grid: the setValue in changed() reports a position that
    // firstRow already holds.
    if (position == params.firstRow) return;
    params.firstRow = position;
    changed();
}

void TBeatGridDisplay::drawPicture(QPainter& painter, QRect target) {
    if (!hasContent()) {
        painter.fillRect(target, Qt::white);
        return;
    }
    // May change the number of cells, so it runs before the count and the grid are taken.
    prepare();
    params.count = cellCount();
    params.focused = hasFocus();
    params.frameLight = palette().color(QPalette::Light);
    params.frameDark = palette().color(QPalette::Dark);
    // Built from the target's size, not the widget's picture size, so that cells fit the area
    // being painted.
    const CellGrid g = CellGrid::of(target.width(), target.height(), params.cellSize, cellCount(),
                                    params.firstRow);
    BeatGridRenderer::draw(painter, target, params, [&](GdiCanvas& canvas, int k, int x, int y) {
        drawCell(canvas, g, k, x, y);
    });
}

// Moves the selected cell and scrolls along with it. Returns false when nothing moved, so that the
// caller neither reports nor redraws.
bool TBeatGridDisplay::moveSelection(int key) {
    const CellGrid g = grid();
    const int last = cellCount() - 1;
    int& s = params.selectedIndex;
    int& first = params.firstRow;
    const int page = g.columns * g.visibleRows;
    const bool forward = key == Qt::Key_Down || key == Qt::Key_Right || key == Qt::Key_PageDown;
    if (forward ? s >= last : s <= 0) return false;
    switch (key) {
        case Qt::Key_Down:
            // A step down into a short last row lands on the last cell: with 5 columns and last
            // 12, cell 9 goes to 12.
            s = std::min(s + g.columns, last);
            break;
        case Qt::Key_Right:
            s += 1;
            break;
        case Qt::Key_Up:
            s = std::max(s - g.columns, 0);
            break;
        case Qt::Key_Left:
            s -= 1;
            break;
        case Qt::Key_PageDown:
            s = std::min(s + page, last);
            // Makes the new row the bottom visible one. With 5 columns, 3 visible rows and first
            // 0, cell 4 goes to 19, which is in row 3, so first becomes 1.
            if (s >= (first + g.visibleRows) * g.columns) first = s / g.columns - g.visibleRows + 1;
            return true;
        case Qt::Key_PageUp:
            s = std::max(s - page, 0);
            if (s < first * g.columns) first = s / g.columns;
            return true;
        default:
            return false;
    }
    // Arrow keys move by one row at most, so scrolling one row keeps a selection in view that was
    // in view before.
    if (forward && s >= (first + g.visibleRows) * g.columns) first += 1;
    if (!forward && s < first * g.columns) first -= 1;
    return true;
}

void TBeatGridDisplay::keyPressEvent(QKeyEvent* event) {
    if (!hasContent()) return;
    const int key = event->key();
    const int last = cellCount() - 1;
    bool acted = false;
    const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
    if (key == Qt::Key_Plus && keypad) {
        // setCellSize redraws by itself, so acted stays false and no selection change is reported.
        setCellSize(params.cellSize + 10);
    } else if (key == Qt::Key_Minus && keypad) {
        setCellSize(params.cellSize - 10);
    } else if (key == Qt::Key_Home) {
        acted = params.selectedIndex > 0;
        if (acted) params.selectedIndex = 0, params.firstRow = 0;
    } else if (key == Qt::Key_End) {
        acted = params.selectedIndex < last;
        if (acted)
            params.selectedIndex = last,
            params.firstRow = std::max(grid().totalRows - grid().visibleRows, 0);
    } else {
        acted = moveSelection(key);
    }
    if (!acted) return;
    selectionChanged();
    changed();
}

void TBeatGridDisplay::wheelEvent(QWheelEvent* event) {
    event->accept();
    const int delta = wheelDelta(*event);
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        if (delta != 0) setCellSize(params.cellSize + (delta > 0 ? 10 : -10));
    } else if (delta != 0) {
        // One row per event whatever the size of the delta; the bar clamps at both ends and
        // scrollOnChange does the rest.
        scrollBar()->setValue(scrollBar()->value() + (delta > 0 ? -1 : 1));
    }
}

void TBeatGridDisplay::markClick(int k, Qt::KeyboardModifiers modifiers, bool& marksChanged) {
    // The marks may be empty after clearMarks, and index k must exist before it is toggled.
    fitMarks();
    if (modifiers.testFlag(Qt::ControlModifier)) {
        params.marks[static_cast<std::size_t>(k)] ^= 1;
        marksChanged = true;
    } else if (modifiers.testFlag(Qt::ShiftModifier) && params.selectedIndex >= 0) {
        // A range replaces the earlier marks. With cell 3 selected, a Shift-click on 6 marks 3 to
        // 6, while one on 3 itself only clears.
        std::fill(params.marks.begin(), params.marks.end(), 0);
        if (k != params.selectedIndex) {
            const int from = std::min(k, params.selectedIndex),
                      to = std::max(k, params.selectedIndex);
            for (int i = from; i <= to && i < static_cast<int>(params.marks.size()); ++i)
                params.marks[static_cast<std::size_t>(i)] = 1;
        }
        marksChanged = true;
    }
}

void TBeatGridDisplay::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    if (!hasContent() || cellCount() <= 0) return;
    const CellGrid g = grid();
    const QPoint pos = event->position().toPoint();
    const int column = pos.x() / g.cellWidth, row = pos.y() / g.cellHeight;
    // Leftover space to the right of or below the whole cells belongs to none.
    if (column >= g.columns || row >= g.visibleRows) return;
    // A click past the last cell counts as the last: with 5 columns, firstRow 2 and 17 cells, row
    // 1 column 3 gives 18, cut to 16.
    const int k = std::min((row + params.firstRow) * g.columns + column, cellCount() - 1);
    bool marksChanged = false;
    // Must run before selectedIndex moves, since the old selection is the anchor of a Shift range.
    if (event->button() == Qt::LeftButton) markClick(k, event->modifiers(), marksChanged);
    const bool selected = clickSelects(k);
    if (selected) {
        params.selectedIndex = k;
        selectionChanged();
    }
    if (marksChanged || selected) changed();
}

void TBeatGridDisplay::mouseDoubleClickEvent(QMouseEvent* event) {
    clearMultipleSelection();
    // The base handler calls mousePressEvent, so the second press still selects.
    QWidget::mouseDoubleClickEvent(event);
}
