#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <cstdint>
#include <functional>
#include <string>

// The one-row grid in which the physician types over an hour row of a
// table: the table's column captions as its header, the row's texts as its
// one row. Typing into a cell starts editing it (column 0, the hour, is not
// editable). Every change of a cell's text marks its column in
// editedColumns, also when typed back to what it was.
//
// Escape keeps what was typed (the editor is committed first, where Qt would
// drop it) and reports OnEscape; the focus moving from the grid to another
// control of the same window reports OnLeave. Switching to another window
// alone is no leave. UI thread only.
class THourlyEditGrid : public QTableWidget {
public:
    explicit THourlyEditGrid(QWidget* parent);
    ~THourlyEditGrid() override;

    // Captions and texts of one row, column 0 the hour.
    void fill(const QStringList& captions, const QStringList& texts);
    // The text of a cell of the row, an open editor's text included.
    std::string cellText(int column);
    bool isEdited(int column) const;
    // The height that shows the header and the row above the scroll bar.
    int fittingHeight() const;
    // The cell editor open now, or null (tests type into it).
    QLineEdit* openEditor() const { return editor; }

    // Bit c set when column c changed since it was last cleared.
    std::uint32_t editedColumns = 0;
    std::function<void()> OnEscape;
    std::function<void()> OnLeave;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* closed, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void editorOpened(QLineEdit* opened, int column);
    void editorEscaped(QWidget* escaped);
    void focusChanged(QWidget* old, QWidget* now);
    bool holds(const QWidget* widget) const;

    QPointer<QLineEdit> editor;
    QMetaObject::Connection focusWatch;
};
