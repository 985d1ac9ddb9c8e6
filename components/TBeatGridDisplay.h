#pragma once

#include <string>
#include <vector>

#include "components/BeatGridRenderer.h"
#include "components/ColorCode.h"
#include "components/TScrolledPicture.h"

// The cell grid shared by the beat class display and the beat selection
// display: cells CellSize (40..100) wide and twice as high, a vertical scroll
// bar by rows along the right 20 pixels, one selected cell, marked cells
// (Ctrl-click toggles, Shift-click marks a range), keys, wheel and focus
// frame. The picture is max(width, 40) - 20 by max(height, 40). Subclasses
// say what the cells are and draw them. UI thread only.
class TBeatGridDisplay : public TScrolledPicture {
public:
    explicit TBeatGridDisplay(QWidget* parent = nullptr);

    // Ignored below 40, above 100 or when equal.
    void setCellSize(int size);
    int getCellSize() const { return params.cellSize; }
    int getCellWidth() const { return params.cellSize; }
    int getCellHeight() const { return 2 * params.cellSize; }
    // Colour -1 removes the entry.
    void setColorCode(const std::string& name, int color);
    void clearMultipleSelection();
    // Scrolls so that the selected cell's row shows.
    void showSelection();
    void drawPicture(QPainter& painter, QRect target) override;

    int getSelectedIndex() const { return params.selectedIndex; }
    int getFirstRow() const { return params.firstRow; }
    CellGrid grid() const;

protected:
    // Cells in use.
    virtual int cellCount() const = 0;
    // Whether there is anything to show (keys and clicks act only then).
    virtual bool hasContent() const = 0;
    // Runs before every drawing.
    virtual void prepare() {}
    virtual void drawCell(GdiCanvas& canvas, const CellGrid& grid, int cell, int x, int y) = 0;
    // Whether cell k holds another item than the one selected; when it does
    // the click makes it the selected cell.
    virtual bool clickSelects(int cell) = 0;
    virtual void selectionChanged() = 0;

    void recalcSize();
    void changed() override;
    void resized() override { recalcSize(); }
    // Marks brought to the cell count: extra flags dropped, new ones clear.
    void fitMarks();
    std::vector<int> markedCells() const;
    void clearMarks() { params.marks.clear(); }

    BeatGridParams params;
    ColorCode colorCode;

    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void updateScroll();
    void scrollOnChange(int position);
    bool moveSelection(int key);
    void markClick(int cell, Qt::KeyboardModifiers modifiers, bool& marksChanged);
};
