#pragma once

#include <QWidget>
#include <functional>

class QAction;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class THolterStudy;

// The events page (view "events"): the study's event list, one row per
// event with its number, text, start date-time, whole seconds of duration
// and report flag. New, Edit and Delete go through the event editor and a
// confirmation and save the events file at once. A click on a column header
// sorts by it (a second click reverses); every rebuild shows the rows in
// event-list order again. Selecting a row publishes its event index through
// OnSelectEvent.
//
// The page does not observe the study: the study window calls updateEvents
// when the events change elsewhere. UI thread only.
class TFrameEvents : public QWidget {
public:
    using FrameEvent = std::function<void(QObject* sender)>;
    enum Column { number = 0, description = 1, startTime = 2, duration = 3, inReport = 4 };

    explicit TFrameEvents(QWidget* parent = nullptr);

    void setStudy(THolterStudy* study);
    // Rebuilds the rows from the event list; the number of events.
    int updateEvents();

    // Handlers, public so that the wiring and tests drive them. The three
    // actions may throw what saving the events throws; the connections show
    // it through the message service.
    void ActionNewExecute();
    void ActionEditExecute();
    void ActionDeleteExecute();
    void updateActions();
    void listEventsSelectItem();
    void listEventsDblClick();
    void listEventsColumnClick(int column);

    // The event index a row carries, -1 without such a row.
    int rowEventIndex(int row) const;

    FrameEvent OnSelectEvent;
    int selectedEventIndex = -1;
    int sortColumn = number;
    int sortDirection = +1;
    double recordingStart = 0.0;

    QToolBar* ToolBar1 = nullptr;
    QTreeWidget* listEvents = nullptr;
    QAction* ActionNew = nullptr;
    QAction* ActionEdit = nullptr;
    QAction* ActionDelete = nullptr;

private:
    void createActions();
    void buildList();
    QTreeWidgetItem* makeRow(int index);
    int selectedIndex() const;
    int recordingLength() const;
    // Writes an accepted editor draft into the event, saves and rebuilds.
    void editEvent(int index, bool isNew);
    int compareRows(int a, int b) const;
    void sortRows();

    THolterStudy* study = nullptr;
};
