/*
 * Shows a study's rhythm events as a category tree beside a list of events and lets the user sort
 * and delete them. A tree selection leads to updateEventList, which copies the category's events
 * into rows; focusing a row stores its span and calls OnSelectEvent. A new analysis run or a
 * deletion goes through updateEventTree, which rebuilds the tree and then the list. Signals are
 * blocked during these refills, so the handlers that would have run are replaced by explicit
 * calls. The nodes vector and the tree must change together, because the selection is carried over
 * by position.
 */
#include "views/TFrameArrhythmia.h"

#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "model/TBeat.h"
#include "model/TBeatList.h"
#include "model/TEventList.h"
#include "model/THolterStudy.h"
#include "model/TValue.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "views/ArrhythmiaCategories.h"
#include "views/ArrhythmiaRowCaption.h"
#include "views/RecordingStartValue.h"
#include "views/StudyObserving.h"
#include "views/TFrameArrhythmiaHolterStudyObserver.h"

namespace {

// The tree's width in the page layout, and the list's share beside it.
constexpr int kTreeWidth = 233;
constexpr int kListWidth = 600;
// Room beside the longest node text for the frame and the scroll bar.
constexpr int kTreeMargin = 24;

// A list row with its own copy of the listed event. Rows order by the page's
// sort mode (start or duration), equal keys by their place in the result, so
// the order is strict and the same on every refill.
class TArrhythmiaRow : public QListWidgetItem {
public:
    TArrhythmiaRow(const QString& caption, const TEvento& event, int index, const int& sortMode)
        : QListWidgetItem(caption), event(event), index(index), sortMode(sortMode) {}

    // The cast relies on this list holding only TArrhythmiaRow items. Two events of 2.0 duration
    // at places 3 and 7 of the result keep that order when sorted by duration.
    bool operator<(const QListWidgetItem& other) const override {
        const auto& row = static_cast<const TArrhythmiaRow&>(other);
        const double key = sortKey();
        const double otherKey = row.sortKey();
        if (key != otherKey) return key < otherKey;
        return index < row.index;
    }

    TEvento event;

private:
    // Any mode other than byDuration sorts by start.
    double sortKey() const {
        return sortMode == TFrameArrhythmia::byDuration ? event.duration : event.start;
    }

    int index;
    // A reference to the page's field, so a change of mode gives all existing rows their new key
    // without a refill; the field must outlive the rows' use of it.
    const int& sortMode;
};

// Erases the first event equal to `event`; false when there is none.
bool eraseEvent(TEventList& list, const TEvento& event) {
    // Only one match goes per call, so two selected rows with equal events need two calls and
    // remove two entries.
    const auto found = std::find(list.events.begin(), list.events.end(), event);
    if (found == list.events.end()) return false;
    list.events.erase(found);
    return true;
}

}  // namespace

// The order matters: the actions must exist before the tool bar and the popup menu take them, and
// miDeleteEvent, made with the menu, must exist before the first updateActions.
TFrameArrhythmia::TFrameArrhythmia(QWidget* parent) : QWidget(parent) {
    createActions();
    buildToolBar();
    treeArrhythmia = new QTreeWidget(this);
    treeArrhythmia->setHeaderHidden(true);
    treeArrhythmia->setIndentation(19);
    treeArrhythmia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Node texts wider than the tree scroll instead of losing their counts.
    treeArrhythmia->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treeArrhythmia->header()->setStretchLastSection(false);
    listArrhythmia = new QListWidget(this);
    listArrhythmia->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listArrhythmia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listArrhythmia->setUniformItemSizes(true);
    Splitter1 = new QSplitter(this);
    Splitter1->addWidget(treeArrhythmia);
    Splitter1->addWidget(listArrhythmia);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({kTreeWidth, kListWidth});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(Splitter1, 1);
    buildPopupMenu();
    connect(treeArrhythmia, &QTreeWidget::currentItemChanged, this,
            platform::guarded(this, &TFrameArrhythmia::treeArrhythmiaChange));
    connect(listArrhythmia, &QListWidget::currentItemChanged, this,
            platform::guarded(this, &TFrameArrhythmia::listArrhythmiaChange));
    connect(listArrhythmia, &QListWidget::itemSelectionChanged, this,
            platform::guarded(this, &TFrameArrhythmia::updateActions));
    platform::translateWidgetTree(this);
    updateActions();
}

// The study must drop the observer while it still exists; the unique_ptr destroys it right after
// this body.
TFrameArrhythmia::~TFrameArrhythmia() { detachStudy(); }

void TFrameArrhythmia::createActions() {
    const QIcon sortIcon = style()->standardIcon(QStyle::SP_ArrowDown);
    ActionDelete = new QAction(style()->standardIcon(QStyle::SP_TrashIcon),
                               QString::fromUtf8("Borrar evento"), this);
    ActionDelete->setToolTip(QString::fromUtf8("Borrar eventos seleccionados"));
    ActionSortByTime =
        new QAction(sortIcon, QString::fromUtf8("Ordenar por instante de ocurrencia"), this);
    ActionSortByTime->setToolTip(QString::fromUtf8("Ordenar eventos por instante de ocurrencia"));
    ActionSortByDuration = new QAction(sortIcon, QString::fromUtf8("Ordenar por duración"), this);
    ActionSortByDuration->setToolTip(QString::fromUtf8("Ordenar eventos por duración"));
    // No action group makes the two sort actions exclusive. Clicking one flips its own mark, and
    // updateActions then sets both marks from sortMode, so the active one cannot be switched off.
    ActionSortByTime->setCheckable(true);
    ActionSortByDuration->setCheckable(true);
    connect(ActionDelete, &QAction::triggered, this,
            platform::guarded(this, &TFrameArrhythmia::ActionDeleteExecute));
    connect(ActionSortByTime, &QAction::triggered, this,
            platform::guarded(this, &TFrameArrhythmia::ActionSortByTimeExecute));
    connect(ActionSortByDuration, &QAction::triggered, this,
            platform::guarded(this, &TFrameArrhythmia::ActionSortByDurationExecute));
}

void TFrameArrhythmia::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setFixedHeight(29);
    ToolBar1->addAction(ActionDelete);
    ToolBar1->addSeparator();
    ToolBar1->addAction(ActionSortByTime);
    ToolBar1->addAction(ActionSortByDuration);
}

// The popup's delete entry is an action of its own, so that hiding it leaves
// the tool button in place.
void TFrameArrhythmia::buildPopupMenu() {
    PopupMenu1 = new QMenu(this);
    miDeleteEvent = PopupMenu1->addAction(ActionDelete->icon(), ActionDelete->text());
    connect(miDeleteEvent, &QAction::triggered, this,
            platform::guarded(this, &TFrameArrhythmia::ActionDeleteExecute));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(ActionSortByTime);
    PopupMenu1->addAction(ActionSortByDuration);
    listArrhythmia->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listArrhythmia, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        // A scroll area reports the request position relative to its viewport, so the mapping to
        // the screen must start from there.
        PopupMenu1->popup(listArrhythmia->viewport()->mapToGlobal(at));
    });
}

// The new study must not be null. Detaching comes first, since make_unique below destroys the
// previous observer, which the old study would otherwise still list. The recording start is set
// before the tree is built because the row captions are made from it.
void TFrameArrhythmia::setStudy(THolterStudy* newStudy) {
    detachStudy();
    study = newStudy;
    observer = std::make_unique<TFrameArrhythmiaHolterStudyObserver>(this);
    study->addObserver(observer.get());
    recordingStart = parseRecordingStart(study->recordingDateTime).value_or(0.0);
    updateEventTree();
    fitTreeToItsTexts();
}

// At the layout's width the counts at the end of the node texts were cut off,
// so the first build widens the tree to its longest text; the user's later
// dragging of the splitter is left alone.
void TFrameArrhythmia::fitTreeToItsTexts() {
    // QTreeView makes its override of sizeHintForColumn protected; the call through the base class
    // still reaches it.
    const QAbstractItemView* view = treeArrhythmia;  // the tree's own hint, with indentation
    const int needed = view->sizeHintForColumn(0) + kTreeMargin;
    const QList<int> sizes = Splitter1->sizes();
    const int total = sizes.size() == 2 ? sizes[0] + sizes[1] : 0;
    // The tree never gets less than its layout width, nor the list less than kListWidth. With a
    // text hint of 276 the tree needs 300: a total of 1000 is split into 300 and 700, a total of
    // 833 into 300 and 600, which the splitter scales to the room it has.
    const int tree = std::max(kTreeWidth, needed);
    Splitter1->setSizes({tree, std::max(total - tree, kListWidth)});
}

// Afterwards the null study makes the refills and the deletion return early. The observer object
// itself lives on until the next setStudy or the page's end.
void TFrameArrhythmia::detachStudy() { stopObserving(study, observer.get()); }

void TFrameArrhythmia::updateEventTree() {
    if (study == nullptr) return;
    // The selection is kept as a position because buildTree destroys the items. Each entry of
    // treeNodes gives one node, so position 3 means the same entry after the rebuild; without a
    // current node the first one is taken.
    const auto selected = std::find(nodes.begin(), nodes.end(), treeArrhythmia->currentItem());
    const auto position = selected != nodes.end() ? selected - nodes.begin() : 0;
    {
        // Clearing the tree and setting the current item would each refill the list through
        // treeArrhythmiaChange. With the signals blocked, the call after this block does it once.
        const QSignalBlocker detached(treeArrhythmia);
        buildTree();
        treeArrhythmia->setCurrentItem(nodes[static_cast<std::size_t>(position)]);
    }
    updateEventList();
}

void TFrameArrhythmia::buildTree() {
    treeArrhythmia->setUpdatesEnabled(false);
    treeArrhythmia->clear();
    nodes.clear();
    QTreeWidgetItem* group = nullptr;
    for (const arrhythmia::TreeNode& node : arrhythmia::treeNodes) {
        // A child hangs under the last node that was no child, so in treeNodes a group must stand
        // before its children.
        auto* item = node.child ? new QTreeWidgetItem(group) : new QTreeWidgetItem(treeArrhythmia);
        item->setText(0, qtText::toQString(arrhythmia::nodeText(*study, node)));
        item->setData(0, Qt::UserRole, node.kind);
        if (!node.child) group = item;
        nodes.push_back(item);
    }
    for (QTreeWidgetItem* node : nodes)
        if (node->childCount() > 0) node->setExpanded(true);
    treeArrhythmia->setUpdatesEnabled(true);
}

int TFrameArrhythmia::selectedKind() const {
    const QTreeWidgetItem* node = treeArrhythmia->currentItem();
    return node != nullptr ? node->data(0, Qt::UserRole).toInt() : arrhythmia::groupKind;
}

void TFrameArrhythmia::treeArrhythmiaChange() { updateEventList(); }

void TFrameArrhythmia::updateEventList() {
    if (study == nullptr || treeArrhythmia->currentItem() == nullptr) return;
    {
        // Keeps clearing and filling from reaching listArrhythmiaChange, so a refill publishes no
        // event. updateActions is therefore called by hand at the end, as the selection signal is
        // blocked too.
        const QSignalBlocker detached(listArrhythmia);
        listArrhythmia->clear();
        const int kind = selectedKind();
        const TEventList* events = arrhythmia::eventListOf(*study, kind);
        // A kind without an event list leaves the list empty. The category is dereferenced only
        // inside this branch, so each kind that has an event list must also have a category.
        if (events != nullptr) {
            listArrhythmia->setUpdatesEnabled(false);
            const auto detail = arrhythmia::categoryOf(kind)->detail;
            int index = 0;
            for (const TEvento& event : events->events) {
                const QString caption =
                    qtText::toQString(arrhythmiaRowCaption(detail, event, recordingStart));
                // The running index is the event's place in the result and serves as the
                // tie-breaker of the sort.
                listArrhythmia->addItem(new TArrhythmiaRow(caption, event, index++, sortMode));
            }
            listArrhythmia->setUpdatesEnabled(true);
        }
        sortList();
    }
    updateActions();
}

void TFrameArrhythmia::sortList() { listArrhythmia->sortItems(Qt::AscendingOrder); }

const TEvento* TFrameArrhythmia::rowEvent(int row) const {
    // item() gives null for a row out of range, such as -1 when nothing is focused, and the cast
    // passes that null on.
    const auto* item = dynamic_cast<const TArrhythmiaRow*>(listArrhythmia->item(row));
    return item != nullptr ? &item->event : nullptr;
}

void TFrameArrhythmia::listArrhythmiaChange() {
    const TEvento* event = rowEvent(listArrhythmia->currentRow());
    if (event == nullptr || treeArrhythmia->currentItem() == nullptr) return;
    // The span is stored before the callback, which receives only the page and has to read it from
    // there. Start 12.5 with duration 3.0 gives an end of 15.5. When no row is focused the method
    // returned earlier and the previous span stays.
    selectedEventStart = event->start;
    selectedEventEnd = event->start + event->duration;
    if (OnSelectEvent) OnSelectEvent(this);
    miDeleteEvent->setVisible(arrhythmia::isDeletable(selectedKind()) &&
                              listArrhythmia->count() > 0);
}

void TFrameArrhythmia::updateActions() {
    // Needs both a deletable category and a selected row; being focused alone does not enable
    // deletion.
    const bool deletable =
        arrhythmia::isDeletable(selectedKind()) && !listArrhythmia->selectedItems().isEmpty();
    ActionDelete->setEnabled(deletable);
    miDeleteEvent->setEnabled(deletable);
    ActionSortByTime->setChecked(sortMode == byTime);
    ActionSortByDuration->setChecked(sortMode == byDuration);
}

void TFrameArrhythmia::ActionSortByTimeExecute() {
    // The mode must change before the sort, because the rows read it while they are compared. The
    // items are only moved, so the selection stays on the same events.
    sortMode = byTime;
    sortList();
    updateActions();
}

void TFrameArrhythmia::ActionSortByDurationExecute() {
    sortMode = byDuration;
    sortList();
    updateActions();
}

std::vector<int> TFrameArrhythmia::selectedRows() const {
    std::vector<int> rows;
    for (const QListWidgetItem* item : listArrhythmia->selectedItems())
        rows.push_back(listArrhythmia->row(item));
    // Qt promises no order for the selected items; the deletion relies on front() and back() being
    // the topmost and lowest row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Deletion: the events leave the category's result (found by value, never by
// position) and its count drops by the events actually erased; a pause also
// loses the RR of its closing beat. Observers hear of it once; the page then
// focuses the row after the first selected one, is rebuilt, and selects the
// row that followed the last deleted one.
void TFrameArrhythmia::ActionDeleteExecute() {
    const std::vector<int> rows = selectedRows();
    const int kind = selectedKind();
    if (study == nullptr || rows.empty() || !arrhythmia::isDeletable(kind)) return;
    // deleteRows dereferences the count and the list without a test, so both are checked here
    // before anything is changed.
    if (arrhythmia::countOf(*study, kind) == nullptr ||
        arrhythmia::eventListOf(*study, kind) == nullptr)
        return;
    const platform::WaitCursor wait;
    // Only the study changes here; the list widget keeps its rows, so the collected row numbers
    // stay valid for the whole loop.
    deleteRows(rows, kind);
    study->notifyRRChanged();
    // With rows 2, 3 and 5 selected, row 3 gets the focus. NoUpdate leaves the selection alone,
    // but the change of the current row still runs listArrhythmiaChange. Past the end, -1 clears
    // the focus.
    const int next = rows.front() + 1;
    listArrhythmia->setCurrentRow(next < listArrhythmia->count() ? next : -1,
                                  QItemSelectionModel::NoUpdate);
    {
        // The rebuild is called here because the page's observer does nothing on beatsChanged.
        // updateEventList blocks the same list again; a blocker restores the state it found, so
        // the signals stay off until this block ends.
        const QSignalBlocker detached(listArrhythmia);
        updateEventTree();
    }
    // The signals are live again, so selecting the row publishes its event.
    selectAfterDeletion(rows.back(), static_cast<int>(rows.size()));
}

void TFrameArrhythmia::deleteRows(const std::vector<int>& rows, int kind) {
    TEventList& events = *arrhythmia::eventListOf(*study, kind);
    int erased = 0;
    for (int row : rows) {
        // A row number is a place in the sorted widget, not in the result, so the event is taken
        // from the row and then searched by value.
        const TEvento event = *rowEvent(row);
        if (kind == arrhythmia::pauseKind) excludePauseRR(event);
        if (eraseEvent(events, event)) ++erased;
    }
    // Events that were not found do not lower the count: three rows with two events erased take
    // off 2.
    arrhythmia::countOf(*study, kind)->value -= erased;
}

// The closing beat is the one whose span holds the pause's end; no such
// beat leaves the beats as they are.
void TFrameArrhythmia::excludePauseRR(const TEvento& pause) {
    TBeat beat;
    // A pause starting at 100.0 and lasting 2.5 looks for the beat at 102.5.
    if (study->beats != nullptr && study->beats->findBeatAt(pause.start + pause.duration, beat))
        study->deleteRR(beat.id, false);
}

void TFrameArrhythmia::selectAfterDeletion(int lastRow, int deletedRows) {
    const int rowCount = listArrhythmia->count();
    if (rowCount == 0) return;
    // The row after the last deleted one has moved up by the number of deleted rows. Deleting 2, 3
    // and 5 of ten gives 5 - 3 + 1 = 3, where the former row 6 now stands. Deleting 8 and 9 gives
    // 8, which is past the eight rows left, so the last row, 7, is taken.
    int row = lastRow - deletedRows + 1;
    if (row >= rowCount) row = lastRow - deletedRows;
    // The clamp covers a refill that brings another number of rows than the selection suggests.
    listArrhythmia->setCurrentRow(std::clamp(row, 0, rowCount - 1),
                                  QItemSelectionModel::ClearAndSelect);
}
