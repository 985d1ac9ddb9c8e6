#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "views/ClassificationEnabling.h"

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBeatClassDisplay;
class TBeatClassification;
class TBeatSelectionDisplay;
class TBeatsChangedObserver;
class THolterStudy;

// The beat-class page (view "classification"): a tree of beat types with
// their beat counts, the grid of the classes of the chosen type and the
// gallery of one class's beats. The physician moves beats or whole classes
// to another label, marks them as false beats, restores a false beat and adds
// subclass labels; every edit goes to the study, whose notification rebuilds
// the tree (the node at the same position stays selected) and redraws both
// displays. A beat picked in the gallery is reported through OnSelectBeat
// with selectedBeatId set. UI thread only.
class TFrameClassification : public QWidget {
public:
    using FrameEvent = std::function<void(QObject* sender)>;

    // What a tree node stands for; label nodes also carry a label index.
    enum NodeKind : int { kClassified = 100, kLabel = 200, kUnclassified = 300, kFalseBeats = 400 };

    explicit TFrameClassification(QWidget* parent = nullptr);
    ~TFrameClassification() override;

    void setStudy(THolterStudy* study);
    // Stops observing the study (before it is closed).
    void detachStudy();
    // Shows the beat's class and the beat without reporting anything back;
    // an id the beat list does not know changes nothing.
    void selectBeat(int beatId);
    void updateView();
    void updateClassTree();
    void updateClassStatus();
    void updateBeatStatus();

    // Handlers, public so that the wiring and tests drive them.
    void classTreeChange();
    void classDisplaySelectClass();
    void beatsDisplaySelectBeat();
    void popupBeatPopup();
    void popupClassPopup();
    void miReclassifyBeatClick(int labelIndex);
    void miReclassifyClassClick(int labelIndex);
    void ActionDeleteBeatExecute();
    void ActionUndeleteBeatExecute();
    void ActionDeleteGroupExecute();
    void ActionAddSubclassExecute();
    // The enabling of the four actions and the two label submenus.
    void updateActions();
    ClassificationEnabling enabling() const;

    // Node kind and label index (-1 for the other kinds) of a tree node.
    static NodeKind nodeKind(const QTreeWidgetItem& node);
    static int nodeLabel(const QTreeWidgetItem& node);
    // Pre-order position of a node in the tree; -1 for none.
    int absoluteIndex(const QTreeWidgetItem* node) const;
    QTreeWidgetItem* nodeAt(int absoluteIndex) const;

    int selectedBeatId = 0;
    FrameEvent OnSelectBeat;

    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButton1 = nullptr;
    QSplitter* splitter = nullptr;
    QWidget* panelTree = nullptr;
    QTreeWidget* classTree = nullptr;
    QWidget* panelClass = nullptr;
    TBeatClassDisplay* classDisplay = nullptr;
    QLabel* statusClass = nullptr;
    QWidget* panelBeats = nullptr;
    TBeatSelectionDisplay* beatsDisplay = nullptr;
    QLabel* statusBeats = nullptr;
    QMenu* popupBeat = nullptr;
    QMenu* miReclassifyBeat = nullptr;
    QMenu* popupClass = nullptr;
    QMenu* miReclassifyClass = nullptr;
    QAction* ActionDeleteBeat = nullptr;
    QAction* ActionUndeleteBeat = nullptr;
    QAction* ActionDeleteGroup = nullptr;
    QAction* ActionAddSubclass = nullptr;

private:
    void buildToolBar();
    QWidget* buildTreePanel();
    QWidget* buildDisplayPanel(QWidget* display, QLabel*& status);
    void buildMenus();
    QAction* addAction(const char* caption, void (TFrameClassification::*execute)());
    void fillLabelMenu(QMenu& menu, void (TFrameClassification::*click)(int));
    QTreeWidgetItem* addNode(QTreeWidgetItem* parent, const std::string& text, NodeKind kind,
                             int label = -1);
    QTreeWidgetItem* findNode(NodeKind kind, int label) const;
    void showClassPanel(bool shown);
    // Widens the tree column to its texts when it is narrower.
    void fitTreePanel();
    int treeTextWidth() const;
    void showEvent(QShowEvent* event) override;
    void loadColorCodes();
    // The gallery's class for the grid's selected class: none when the grid
    // shows no class (the gallery's -1 would be the false beats).
    int galleryClassOfGrid() const;
    // The gallery's selected beat when the gallery's class holds it, else -1.
    int galleryBeatId() const;
    std::vector<int> memberIds(const std::vector<int>& classIds) const;
    int labelIndexOf(const std::string& label) const;
    bool confirm(const std::string& text) const;

    THolterStudy* study = nullptr;
    TBeatClassification* classification = nullptr;
    std::unique_ptr<TBeatsChangedObserver> observer;
    bool columnsPlaced = false;
};
