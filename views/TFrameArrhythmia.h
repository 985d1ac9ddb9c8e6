#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class TEvento;
class TFrameArrhythmiaHolterStudyObserver;
class THolterStudy;

// The arrhythmia page (view "arrhythmia"): the tree of the 13 rhythm-event
// categories with their counts on the left, the events of the selected
// category on the right, sorted by time of occurrence or by duration. The
// user deletes pauses and brady-/tachycardia episodes from the results; a
// deleted pause also takes the RR of its closing beat out of the rhythm
// analysis. Focusing an event publishes its span through OnSelectEvent.
//
// Bound once by setStudy; rebuilt on every analysis run of the study. A
// recording start that does not parse shows elapsed times instead of times
// of day. The page observes the study until detachStudy or its destruction.
// UI thread only.
class TFrameArrhythmia : public QWidget {
public:
    using FrameEvent = std::function<void(QObject* sender)>;
    enum SortMode { byTime = 0, byDuration = 1 };

    explicit TFrameArrhythmia(QWidget* parent = nullptr);
    ~TFrameArrhythmia() override;

    void setStudy(THolterStudy* study);
    void detachStudy();

    // Rebuilds the tree with its counts, keeps the selected position and
    // refills the list once.
    void updateEventTree();
    // Refills the list from the selected tree node; without one it keeps its rows.
    void updateEventList();

    // Handlers, public so that tests drive them.
    void treeArrhythmiaChange();
    void listArrhythmiaChange();
    void ActionDeleteExecute();
    void ActionSortByTimeExecute();
    void ActionSortByDurationExecute();
    void updateActions();

    // The kind code of the selected tree node; -1 without one.
    int selectedKind() const;
    // The event a list row carries (the row's own copy), null out of range.
    const TEvento* rowEvent(int row) const;

    FrameEvent OnSelectEvent;
    double selectedEventStart = 0.0;
    double selectedEventEnd = 0.0;
    int sortMode = byTime;
    double recordingStart = 0.0;

    QToolBar* ToolBar1 = nullptr;
    QTreeWidget* treeArrhythmia = nullptr;
    QSplitter* Splitter1 = nullptr;
    QListWidget* listArrhythmia = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* ActionDelete = nullptr;
    QAction* ActionSortByTime = nullptr;
    QAction* ActionSortByDuration = nullptr;
    QAction* miDeleteEvent = nullptr;

private:
    void createActions();
    void buildToolBar();
    void buildPopupMenu();
    void buildTree();
    void fitTreeToItsTexts();
    void sortList();
    std::vector<int> selectedRows() const;
    void deleteRows(const std::vector<int>& rows, int kind);
    void excludePauseRR(const TEvento& pause);
    void selectAfterDeletion(int lastRow, int deletedRows);

    THolterStudy* study = nullptr;
    std::unique_ptr<TFrameArrhythmiaHolterStudyObserver> observer;
    std::vector<QTreeWidgetItem*> nodes;  // display order
};
