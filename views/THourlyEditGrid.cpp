#include "views/THourlyEditGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "platform/qtcore/QtText.h"

namespace {

constexpr int kColumnBits = 32;

// Line editors that tell the grid when they open and when Escape is pressed
// in them, before the view's own handling would throw the text away.
class EditGridDelegate : public QStyledItemDelegate {
public:
    EditGridDelegate(QObject* parent, std::function<void(QLineEdit*, int)> opened,
                     std::function<void(QWidget*)> escaped)
        : QStyledItemDelegate(parent), opened(std::move(opened)), escaped(std::move(escaped)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        opened(line, index.column());
        return line;
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event) : nullptr;
        if (key && key->key() == Qt::Key_Escape && object->isWidgetType()) {
            escaped(static_cast<QWidget*>(object));
            return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void(QLineEdit*, int)> opened;
    std::function<void(QWidget*)> escaped;
};

}  // namespace

THourlyEditGrid::THourlyEditGrid(QWidget* parent) : QTableWidget(1, 1, parent) {
    setItemDelegate(new EditGridDelegate(
        this, [this](QLineEdit* line, int column) { editorOpened(line, column); },
        [this](QWidget* escaped) { editorEscaped(escaped); }));
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    QPalette colours = palette();  // the button face, as an input strip
    colours.setColor(QPalette::Base, colours.color(QPalette::Button));
    setPalette(colours);
    focusWatch = connect(qApp, &QApplication::focusChanged, this,
                         [this](QWidget* old, QWidget* now) { focusChanged(old, now); });
}

// The focus moves while the widget tree goes; no leave is reported then.
THourlyEditGrid::~THourlyEditGrid() { disconnect(focusWatch); }

void THourlyEditGrid::fill(const QStringList& captions, const QStringList& texts) {
    setColumnCount(static_cast<int>(captions.size()));
    setHorizontalHeaderLabels(captions);
    for (int c = 0; c < columnCount(); ++c) {
        auto* cell = new QTableWidgetItem(c < texts.size() ? texts[c] : QString());
        cell->setTextAlignment(Qt::AlignCenter);
        if (c == 0) cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
        setItem(0, c, cell);
    }
    setCurrentCell(0, columnCount() > 1 ? 1 : 0);
}

std::string THourlyEditGrid::cellText(int column) {
    if (editor) commitData(editor);
    const QTableWidgetItem* cell = item(0, column);
    return cell ? qtText::toStdString(cell->text()) : std::string();
}

bool THourlyEditGrid::isEdited(int column) const {
    return column >= 0 && column < kColumnBits && (editedColumns >> column & 1U) != 0;
}

int THourlyEditGrid::fittingHeight() const {
    return horizontalHeader()->sizeHint().height() + rowHeight(0) +
           horizontalScrollBar()->sizeHint().height() + 2 * frameWidth();
}

void THourlyEditGrid::editorOpened(QLineEdit* opened, int column) {
    editor = opened;
    connect(opened, &QLineEdit::textEdited, this, [this, column] {
        if (column >= 0 && column < kColumnBits) editedColumns |= 1U << column;
    });
}

void THourlyEditGrid::editorEscaped(QWidget* escaped) {
    commitData(escaped);
    closeEditor(escaped, QAbstractItemDelegate::NoHint);
    if (OnEscape) OnEscape();
}

// A closed editor may live on until deleted later; it holds no text of the
// grid's any more.
void THourlyEditGrid::closeEditor(QWidget* closed, QAbstractItemDelegate::EndEditHint hint) {
    if (closed == editor) editor = nullptr;
    QTableWidget::closeEditor(closed, hint);
}

void THourlyEditGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return QTableWidget::keyPressEvent(event);
    if (OnEscape) OnEscape();
}

// A leave is the focus going from the grid (or its editor) to another
// control of the same window; a box or another window taking it is none.
void THourlyEditGrid::focusChanged(QWidget* old, QWidget* now) {
    if (holds(old) && now != nullptr && !holds(now) && now->window() == window() && OnLeave)
        OnLeave();
}

bool THourlyEditGrid::holds(const QWidget* widget) const {
    return widget != nullptr && (widget == this || isAncestorOf(widget));
}
