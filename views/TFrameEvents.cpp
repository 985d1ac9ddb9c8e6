/*
 * Lists a study's events in a sortable table and lets the user add, edit and delete them. Each row
 * stores the index of its event, and selection, sorting and editing go through that index, never
 * through the row's position. A confirmed change is written to the event list, saved, and followed
 * by updateEvents, which rebuilds the rows so that their indexes fit the list again. Signals of
 * the list are blocked during rebuilding and sorting, so only a real change of selection reaches
 * OnSelectEvent.
 */
#include "views/TFrameEvents.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "model/THolterEvent.h"
#include "model/THolterEventList.h"
#include "model/THolterStudy.h"
#include "model/TSignal.h"
#include "platform/files/Folders.h"
#include "platform/numbers/Formatting.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/Translation.h"
#include "views/IReviewDialogs.h"
#include "views/RecordingStartValue.h"

namespace {

// Events are stored in seconds from the recording start, dates in days; this converts between
// them.
constexpr double eventSecondsPerDay = 86400.0;
// Both the initial width of the start column and the minimum it keeps after being fitted to its
// contents.
constexpr int startTimeWidth = 120;

// The text order of the text columns: a to z folded to A to Z, every other
// byte by its code, a prefix first.
int compareFolded(const std::string& a, const std::string& b) {
    // Works on unsigned values, so bytes above 127, such as those of accented letters in UTF-8,
    // sort after Z and do not turn negative where char is signed.
    const auto fold = [](unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; };
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const int difference =
            fold(static_cast<unsigned char>(a[i])) - fold(static_cast<unsigned char>(b[i]));
        if (difference != 0) return difference < 0 ? -1 : 1;
    }
    // Reached when the common part is equal: "Ab" against "abc" matches over two bytes and the
    // shorter one comes first.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// +1 when b is larger, -1 when smaller, 0 when equal: the numeric columns
// list the largest first under sortDirection +1.
int compareDescending(double a, double b) { return b > a ? 1 : (b < a ? -1 : 0); }

// Supplies both the cell text and the sort key of the report column, so that column sorts by what
// it shows.
std::string reportText(const THolterEvent& event) {
    return event.inReport ? platform::translate("si") : "-";
}

}  // namespace

TFrameEvents::TFrameEvents(QWidget* parent) : QWidget(parent) {
    createActions();
    buildList();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(ToolBar1);
    layout->addWidget(listEvents, 1);
    platform::translateWidgetTree(this);
    // Nothing is selected yet, so this starts the page with Edit and Delete disabled.
    updateActions();
}

void TFrameEvents::createActions() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action belongs to the page and runs its handler through guarded().
    const auto add = [this](QStyle::StandardPixmap icon, const char* caption, const char* hint,
                            void (TFrameEvents::*handler)()) {
        auto* action = new QAction(style()->standardIcon(icon), QString::fromUtf8(caption), this);
        action->setToolTip(QString::fromUtf8(hint));
        ToolBar1->addAction(action);
        connect(action, &QAction::triggered, this, platform::guarded(this, handler));
        return action;
    };
    ActionNew = add(QStyle::SP_FileIcon, "Nuevo", "Agregar un nuevo evento",
                    &TFrameEvents::ActionNewExecute);
    ActionEdit = add(QStyle::SP_FileDialogDetailedView, "Editar",
                     "Modificar las propiedades del evento", &TFrameEvents::ActionEditExecute);
    ActionDelete = add(QStyle::SP_TrashIcon, "Eliminar", "Eliminar el evento",
                       &TFrameEvents::ActionDeleteExecute);
}

void TFrameEvents::buildList() {
    listEvents = new QTreeWidget(this);
    listEvents->setRootIsDecorated(false);
    listEvents->setSelectionMode(QAbstractItemView::SingleSelection);
    listEvents->setSelectionBehavior(QAbstractItemView::SelectRows);
    listEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listEvents->setUniformRowHeights(true);
    listEvents->setHeaderLabels(
        {"#", QString::fromUtf8("Descripción"), QString::fromUtf8("Fecha/hora Inicio"),
         QString::fromUtf8("Duración (seg.)"), QString::fromUtf8("En informe?")});
    const int widths[] = {30, 200, startTimeWidth, 100, 80};
    for (int column = 0; column < 5; ++column) listEvents->setColumnWidth(column, widths[column]);
    listEvents->header()->setSectionsClickable(true);
    connect(listEvents->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { listEventsColumnClick(column); });
    // The selection is reported first and the buttons follow. An emptied selection reports nothing
    // but still disables them.
    connect(listEvents, &QTreeWidget::itemSelectionChanged, this, [this] {
        listEventsSelectItem();
        updateActions();
    });
    connect(listEvents, &QTreeWidget::itemDoubleClicked, this,
            platform::guarded(this, &TFrameEvents::listEventsDblClick));
}

void TFrameEvents::setStudy(THolterStudy* newStudy) {
    study = newStudy;
    // A start that does not parse counts as 0.0, so the events are still listed, with their dates
    // reckoned from zero. The study pointer must not be null.
    recordingStart = parseRecordingStart(study->recordingDateTime).value_or(0.0);
    updateEvents();
}

int TFrameEvents::updateEvents() {
    {
        // Keeps clear() from announcing a selection change halfway through the rebuild. The inner
        // scope ends the blocking before the columns are resized.
        const QSignalBlocker detached(listEvents);
        listEvents->clear();
        const int count =
            study != nullptr && study->events != nullptr ? study->events->getCount() : 0;
        QList<QTreeWidgetItem*> rows;
        for (int i = 0; i < count; ++i) rows.append(makeRow(i));
        listEvents->addTopLevelItems(rows);
    }
    // The start column grows to show whole dates in the user's formats.
    listEvents->resizeColumnToContents(startTime);
    if (listEvents->columnWidth(startTime) < startTimeWidth)
        listEvents->setColumnWidth(startTime, startTimeWidth);
    // The blocked signals could not do this: the new rows start unselected, so Edit and Delete
    // have to be disabled here.
    updateActions();
    return listEvents->topLevelItemCount();
}

QTreeWidgetItem* TFrameEvents::makeRow(int index) {
    const THolterEvent& event = *study->events->getEvent(index);
    auto* row = new QTreeWidgetItem;
    // The link from row to event. It stays right when rows are sorted, but only until the event
    // list itself changes.
    row->setData(0, Qt::UserRole, index);
    // Shown counting from 1, while the stored index counts from 0.
    row->setText(number, qtText::toQString(platform::formatInt(index + 1)));
    row->setText(description, qtText::toQString(event.text));
    // An event 21600 s into the recording adds 0.25 of a day to the start before it is formatted.
    row->setText(startTime, qtText::toQString(platform::formatDateTime(
                                "ddddd tt", recordingStart + event.start / eventSecondsPerDay)));
    // Only the display is truncated: 12.7 appears as 12, while sorting still uses 12.7.
    row->setText(duration,
                 qtText::toQString(platform::formatInt(platform::truncToInt(event.duration))));
    row->setText(inReport, qtText::toQString(reportText(event)));
    return row;
}

int TFrameEvents::rowEventIndex(int row) const {
    // topLevelItem returns null for a row out of range, which becomes -1 here.
    const QTreeWidgetItem* item = listEvents->topLevelItem(row);
    return item != nullptr ? item->data(0, Qt::UserRole).toInt() : -1;
}

int TFrameEvents::selectedIndex() const {
    const QList<QTreeWidgetItem*> selected = listEvents->selectedItems();
    // Single selection mode allows one row at most, so the first entry is the whole selection.
    return selected.isEmpty() ? -1 : selected.front()->data(0, Qt::UserRole).toInt();
}

void TFrameEvents::updateActions() {
    const bool rowSelected = selectedIndex() >= 0;
    ActionEdit->setEnabled(rowSelected);
    ActionDelete->setEnabled(rowSelected);
}

void TFrameEvents::listEventsSelectItem() {
    const int index = selectedIndex();
    // When the selection empties, selectedEventIndex keeps its last value and no callback runs.
    if (index < 0) return;
    selectedEventIndex = index;
    if (OnSelectEvent) OnSelectEvent(this);
}

void TFrameEvents::listEventsDblClick() {
    if (selectedIndex() >= 0) ActionEditExecute();
}

int TFrameEvents::recordingLength() const {
    // Uses study unchecked; editEvent calls it only after its callers have made sure a study is
    // bound.
    return study->signal != nullptr ? platform::truncToInt(study->signal->getDuration()) : 0;
}

void TFrameEvents::ActionNewExecute() {
    if (study != nullptr && study->events != nullptr) editEvent(-1, true);
}

void TFrameEvents::ActionEditExecute() {
    const int index = selectedIndex();
    // A selected row implies a bound study with events, because updateEvents creates rows only
    // from such a study.
    if (index >= 0) editEvent(index, false);
}

void TFrameEvents::editEvent(int index, bool isNew) {
    // These are the defaults of a new event: it begins at the recording start, lasts 10 seconds
    // and is marked for the report. For an existing event the four event fields are overwritten
    // below.
    TEventDraft draft{recordingStart, recordingLength(),         recordingStart, 10, "",
                      true,           platform::databaseFolder()};
    const THolterEvent* listed = isNew ? nullptr : study->events->getEvent(index);
    if (!isNew && listed == nullptr) return;
    if (listed != nullptr) {
        draft.eventStart = recordingStart + listed->start / eventSecondsPerDay;
        draft.eventLength = platform::truncToInt(listed->duration);
        draft.eventText = listed->text;
        draft.showInReport = listed->inReport;
    }
    // A cancelled editor ends here, before an event is added or changed.
    if (!reviewDialogs().editEvent(draft)) return;
    // A new event is created only now; an existing one is fetched again for writing, since the
    // earlier pointer was const.
    THolterEvent& event = isNew ? *study->events->addEvent() : *study->events->getEvent(index);
    // The reverse of the conversion above: 0.25 of a day after the recording start is stored as
    // 21600 s.
    event.start = (draft.eventStart - recordingStart) * eventSecondsPerDay;
    event.duration = draft.eventLength;
    event.setText(draft.eventText.c_str());
    event.inReport = draft.showInReport;
    study->events->save();
    updateEvents();
}

void TFrameEvents::ActionDeleteExecute() {
    const int index = selectedIndex();
    if (index < 0) return;
    if (!platform::userPrompt().askYesNo(platform::translate("¿Eliminar el evento seleccionado?")))
        return;
    study->events->deleteEvent(index);
    study->events->save();
    // Rebuilds the rows because the indexes they carry refer to the list as it was before the
    // deletion.
    updateEvents();
}

void TFrameEvents::listEventsColumnClick(int column) {
    // A second click on the same column reverses the order. Another column keeps the current
    // direction, so after a reversal it is also listed reversed.
    if (column == sortColumn)
        sortDirection = -sortDirection;
    else
        sortColumn = column;
    sortRows();
}

// Negative puts event a first. Numbers compare the stored values, never the
// shown text; the caller breaks ties by event index.
int TFrameEvents::compareRows(int a, int b) const {
    const THolterEvent& first = *study->events->getEvent(a);
    const THolterEvent& second = *study->events->getEvent(b);
    // The multiplication by sortDirection flips the order. Under +1 the numeric columns put the
    // largest first, so event 1 comes before event 0, whereas the text columns run from A to Z.
    switch (sortColumn) {
        case number:
            return compareDescending(a, b) * sortDirection;
        case description:
            return compareFolded(first.text, second.text) * sortDirection;
        case startTime:
            return compareDescending(first.start, second.start) * sortDirection;
        case duration:
            return compareDescending(first.duration, second.duration) * sortDirection;
        default:
            // Covers the report column. Under +1 "-" precedes "si", because its byte code is lower
            // than that of S.
            return compareFolded(reportText(first), reportText(second)) * sortDirection;
    }
}

void TFrameEvents::sortRows() {
    if (study == nullptr || study->events == nullptr) return;
    // Taking rows out and selecting one again would otherwise report a selection the user did not
    // make.
    const QSignalBlocker detached(listEvents);
    // Read before the rows are taken out, which drops the selection.
    const int selected = selectedIndex();
    QList<QTreeWidgetItem*> rows;
    while (listEvents->topLevelItemCount() > 0) rows.append(listEvents->takeTopLevelItem(0));
    const auto indexOf = [](const QTreeWidgetItem* row) {
        return row->data(0, Qt::UserRole).toInt();
    };
    std::sort(rows.begin(), rows.end(), [&](const QTreeWidgetItem* x, const QTreeWidgetItem* y) {
        const int order = compareRows(indexOf(x), indexOf(y));
        // Ties fall back to the event index, whatever the direction: two events with equal starts
        // and indexes 2 and 5 keep 2 first both ways. This also gives std::sort, which is not
        // stable, a repeatable result.
        return order != 0 ? order < 0 : indexOf(x) < indexOf(y);
    });
    listEvents->addTopLevelItems(rows);
    // Selects the same event again at its new position, after the rows are back in the tree. With
    // no earlier selection the value is -1 and matches no row.
    for (QTreeWidgetItem* row : rows)
        if (indexOf(row) == selected) row->setSelected(true);
}
