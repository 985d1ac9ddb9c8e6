/*
 * Builds a three-column page of class tree, class grid and beat gallery, and turns the user's
 * choices there into edits of the study. Selection flows from left to right: the tree node sets
 * the grid's type, the grid's class sets the gallery's class, and a beat picked there goes out
 * through a callback. The edits of beats and classes are handed to the study, and its observer
 * brings the result back through updateView. The widgets share one numbering of classes: 1 and up
 * are real classes, 0 holds the unclassified beats and -1 the false beats. setStudy must run
 * before the page has anything to show, and detachStudy before the study goes away.
 */
#include "views/TFrameClassification.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "components/NameCompare.h"
#include "components/TBeatClassDisplay.h"
#include "components/TBeatSelectionDisplay.h"
#include "model/TBeat.h"
#include "model/TBeatClass.h"
#include "model/TBeatClassification.h"
#include "model/TBeatList.h"
#include "model/THolterStudy.h"
#include "platform/numbers/NumberText.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/wait/WaitCursor.h"
#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "platform/text/PrintfTemplate.h"
#include "platform/text/Translation.h"
#include "storage/TSettingsStore.h"
#include "views/IReviewDialogs.h"
#include "views/StudyObserving.h"
#include "views/TBeatsChangedObserver.h"

namespace {

// Each tree node carries two values in column 0: its NodeKind under the first role and, for label
// nodes, the index of its label under the second.
constexpr int kKindRole = Qt::UserRole;
constexpr int kLabelRole = Qt::UserRole + 1;
// A type label no class has: the grid shows nothing.
constexpr const char* kNoLabel = "---";

using platform::translate;

// The format is translated before it is filled, so a translation must keep the same placeholder.
std::string countText(const char* format, int count) {
    return fillPrintfTemplate(translate(format), {platform::formatInt(count)});
}

// The values fill the placeholders in the order label, groups, beats, and a translated format has
// to keep that order.
std::string countText(const char* format, const std::string& label, int groups, int beats) {
    return fillPrintfTemplate(translate(format),
                              {label, platform::formatInt(groups), platform::formatInt(beats)});
}

}  // namespace

// The order matters: buildMenus attaches context menus to both displays, so these must exist by
// then, and the translation runs last so that it meets the finished widget tree.
TFrameClassification::TFrameClassification(QWidget* parent) : QWidget(parent) {
    buildToolBar();
    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(buildTreePanel());
    classDisplay = new TBeatClassDisplay;
    panelClass = buildDisplayPanel(classDisplay, statusClass);
    beatsDisplay = new TBeatSelectionDisplay;
    panelBeats = buildDisplayPanel(beatsDisplay, statusBeats);
    splitter->addWidget(panelClass);
    splitter->addWidget(panelBeats);
    // Index 2 is the gallery, the column meant to take up extra width.
    splitter->setStretchFactor(2, 1);
    classDisplay->setCellSize(50);
    beatsDisplay->setCellSize(50);
    connect(classDisplay, &TBeatClassDisplay::selectClass, this,
            platform::guarded(this, &TFrameClassification::classDisplaySelectClass));
    connect(beatsDisplay, &TBeatSelectionDisplay::selectBeat, this,
            platform::guarded(this, &TFrameClassification::beatsDisplaySelectBeat));
    buildMenus();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ToolBar1);
    column->addWidget(splitter, 1);
    platform::translateWidgetTree(this);
}

// The observer is a member and dies with the page, so it must leave the study first. The child
// widgets still exist here, because QWidget deletes them only after this body has run, so
// detachStudy can still use the displays.
TFrameClassification::~TFrameClassification() { detachStudy(); }

void TFrameClassification::buildToolBar() {
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ActionAddSubclass =
        addAction("Crear subclase...", &TFrameClassification::ActionAddSubclassExecute);
    ActionAddSubclass->setToolTip(QString::fromUtf8("Crear una nueva subclase de latidos"));
    ToolBar1->addAction(ActionAddSubclass);
    // The tool bar creates the button itself when the action is added, so it can be fetched only
    // after addAction.
    ToolButton1 = qobject_cast<QToolButton*>(ToolBar1->widgetForAction(ActionAddSubclass));
    ToolButton1->setMinimumWidth(90);
}

QWidget* TFrameClassification::buildTreePanel() {
    panelTree = new QWidget;
    classTree = new QTreeWidget(panelTree);
    classTree->setHeaderHidden(true);
    classTree->setIndentation(19);
    classTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    classTree->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Counts are never elided: the column is as wide as its texts.
    classTree->header()->setStretchLastSection(false);
    // With this mode the column width equals the widest text, which is what treeTextWidth
    // measures.
    classTree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    platform::keepUntranslated(classTree);  // labels and counts
    connect(classTree, &QTreeWidget::currentItemChanged, this,
            platform::guarded(this, &TFrameClassification::classTreeChange));
    auto* column = new QVBoxLayout(panelTree);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(classTree);
    return panelTree;
}

// `status` is a reference to the caller's member: the label made here is stored straight into
// statusClass or statusBeats. The display takes all the spare height and the status line stays
// below it.
QWidget* TFrameClassification::buildDisplayPanel(QWidget* display, QLabel*& status) {
    auto* panel = new QWidget;
    display->setParent(panel);
    status = new QLabel(panel);
    status->setFrameShape(QFrame::Panel);
    status->setFrameShadow(QFrame::Sunken);
    status->setMinimumWidth(1);  // a long status line wraps, never widens the panel
    status->setWordWrap(true);
    platform::keepUntranslated(status);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(display, 1);
    column->addWidget(status);
    return panel;
}

// Only creates and connects the action, owned by the page; the caller still has to put it into a
// menu or tool bar.
QAction* TFrameClassification::addAction(const char* caption,
                                         void (TFrameClassification::*execute)()) {
    auto* action = new QAction(QString::fromUtf8(caption), this);
    connect(action, &QAction::triggered, this, platform::guarded(this, execute));
    return action;
}

void TFrameClassification::buildMenus() {
    ActionDeleteBeat =
        addAction("Falso(s) latido(s)", &TFrameClassification::ActionDeleteBeatExecute);
    ActionUndeleteBeat =
        addAction("Recuperar latido", &TFrameClassification::ActionUndeleteBeatExecute);
    ActionDeleteGroup =
        addAction("Falso(s) latido(s)", &TFrameClassification::ActionDeleteGroupExecute);
    popupBeat = new QMenu(this);
    miReclassifyBeat = popupBeat->addMenu(QString::fromUtf8("Reclasificar latidos(s)"));
    popupBeat->addAction(ActionDeleteBeat);
    popupBeat->addAction(ActionUndeleteBeat);
    popupClass = new QMenu(this);
    miReclassifyClass = popupClass->addMenu(QString::fromUtf8("Reclasificar grupo(s)"));
    popupClass->addAction(ActionDeleteGroup);
    // aboutToShow comes before the menu appears, so the enabling and the list of labels are
    // brought up to date for each opening.
    connect(popupBeat, &QMenu::aboutToShow, this,
            platform::guarded(this, &TFrameClassification::popupBeatPopup));
    connect(popupClass, &QMenu::aboutToShow, this,
            platform::guarded(this, &TFrameClassification::popupClassPopup));
    // The request gives its position in the display's own coordinates while popup expects screen
    // coordinates, hence mapToGlobal. The menu is the context object, so the connection ends with
    // it.
    const auto popupAt = [](QWidget* display, QMenu* menu) {
        display->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(display, &QWidget::customContextMenuRequested, menu,
                [display, menu](QPoint at) { menu->popup(display->mapToGlobal(at)); });
    };
    popupAt(beatsDisplay, popupBeat);
    popupAt(classDisplay, popupClass);
}

// `newStudy` must not be null, as it is dereferenced at once. The old study is left first, because
// the assignment to `observer` destroys the previous observer. The displays get the new
// classification before a tree node is chosen, since choosing one makes classTreeChange use it.
void TFrameClassification::setStudy(THolterStudy* newStudy) {
    detachStudy();
    study = newStudy;
    classification = study->classification;
    observer = std::make_unique<TBeatsChangedObserver>([this] { updateView(); });
    study->addObserver(observer.get());
    classDisplay->setBeatClassification(classification);
    beatsDisplay->setBeatClassification(classification);
    loadColorCodes();
    updateClassTree();
    fitTreePanel();
    classTree->setCurrentItem(nodeAt(0));
}

// Adds the frame on both sides and 4 spare pixels to the column: a text column of 180 with a frame
// of 1 gives 180 + 2 + 4 = 186.
int TFrameClassification::treeTextWidth() const {
    classTree->resizeColumnToContents(0);
    return classTree->columnWidth(0) + 2 * classTree->frameWidth() + 4;
}

// Only ever widens the tree, and takes the difference from the gallery, leaving the grid as it is.
// With sizes 169, 248, 600 and a wanted width of 200, the gallery gives up 31 and the result is
// 200, 248, 569.
void TFrameClassification::fitTreePanel() {
    if (!columnsPlaced) return;  // the first showing places the columns
    QList<int> sizes = splitter->sizes();
    const int wanted = treeTextWidth();
    if (sizes.size() != 3 || wanted <= sizes[0]) return;
    // At least 1 pixel remains, because a splitter treats size 0 as a collapsed pane.
    sizes[2] = std::max(sizes[2] - (wanted - sizes[0]), 1);
    sizes[0] = wanted;
    splitter->setSizes(sizes);
}

// A splitter divides its width only once it is shown: the tree and the grid
// get their widths then and the gallery the rest.
void TFrameClassification::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Later showings return here, so dividers the user has moved stay where they are.
    if (columnsPlaced) return;
    columnsPlaced = true;
    // The tree gets at least 169 pixels. In a splitter 1000 wide with short texts the columns
    // become 169, 248 and 583.
    const int tree = std::max(169, treeTextWidth());
    splitter->setSizes({tree, 248, std::max(splitter->width() - tree - 248, 1)});
}

// Also runs when no study is set, since the destructor and the first setStudy call it. The
// observer object itself stays until the next setStudy replaces it.
void TFrameClassification::detachStudy() {
    stopObserving(study, observer.get());
    // The classification goes with the study: neither the page nor its
    // displays may reach it once the study is closed.
    classification = nullptr;
    classDisplay->setBeatClassification(nullptr);
    beatsDisplay->setBeatClassification(nullptr);
}

// Both displays get the same colour for a type, read from one setting per basic type label, so
// grid and gallery agree.
void TFrameClassification::loadColorCodes() {
    const TSettingsStore settings;
    for (int type = 0; type < TBeatClassification::kTypeCount; ++type) {
        const std::string label = TBeatClassification::getBasicTypeLabel(type);
        // A value that is no number keeps the display's own colour.
        const auto color = platform::parseInt(settings.readValue("colorCode/" + label));
        // Tests whether a number was read, not its value: a stored 0 is still applied as a colour.
        if (!color) continue;
        beatsDisplay->setColorCode(label, *color);
        classDisplay->setColorCode(label, *color);
    }
}

// Called by the observer after a change in the study. The tree is rebuilt with its signals
// blocked, so classTreeChange does not run and both status lines have to be refreshed here.
void TFrameClassification::updateView() {
    beatsDisplay->updateGraphic();
    classDisplay->updateGraphic();
    updateClassTree();
    updateClassStatus();
    updateBeatStatus();
}

// A null parent makes a top-level node. Nodes are appended, so the order of the calls is the order
// in the tree.
QTreeWidgetItem* TFrameClassification::addNode(QTreeWidgetItem* parent, const std::string& text,
                                               NodeKind kind, int label) {
    auto* node = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(classTree);
    node->setText(0, qtText::toQString(text));
    node->setData(0, kKindRole, static_cast<int>(kind));
    node->setData(0, kLabelRole, label);
    return node;
}

// Rebuilds all nodes, so the selection is remembered as a position and not as a pointer, which
// clear() would leave dangling. With 5 labels the positions are 0 for the root, 1 to 5 for the
// labels, 6 for the unclassified and 7 for the false beats.
void TFrameClassification::updateClassTree() {
    if (classification == nullptr) return;
    const int selected = absoluteIndex(classTree->currentItem());
    // Without the blocker, clearing and reselecting would run classTreeChange and reset what the
    // grid and the gallery show.
    const QSignalBlocker blocker(classTree);
    classTree->setUpdatesEnabled(false);
    classTree->clear();
    QTreeWidgetItem* root =
        addNode(nullptr, countText("Latidos clasificados  [%i]", classification->countBeats("")),
                kClassified);
    for (int i = 0; i < classification->getLabelCount(); ++i) {
        const std::string label = classification->getLabel(i);
        // Labels and their format are shown untranslated.
        addNode(root, label + "   [" + platform::formatInt(classification->countBeats(label)) + "]",
                kLabel, i);
    }
    addNode(nullptr,
            countText("Latidos no clasificados  [%i]",
                      classification->getUnclassifiedClass()->getBeatCount()),
            kUnclassified);
    addNode(nullptr,
            countText("Falsos latidos  [%i]", classification->getDeletedClass()->getBeatCount()),
            kFalseBeats);
    // The label list only grows, so the remembered position still exists.
    if (selected >= 0) classTree->setCurrentItem(nodeAt(selected));
    // New nodes start collapsed, so the root has to be opened again after each rebuild.
    root->setExpanded(true);
    classTree->setUpdatesEnabled(true);
}

TFrameClassification::NodeKind TFrameClassification::nodeKind(const QTreeWidgetItem& node) {
    return static_cast<NodeKind>(node.data(0, kKindRole).toInt());
}

int TFrameClassification::nodeLabel(const QTreeWidgetItem& node) {
    return node.data(0, kLabelRole).toInt();
}

// Counts nodes under a collapsed parent too, because the iterator visits them regardless of
// expansion. A null node matches nothing and gives -1.
int TFrameClassification::absoluteIndex(const QTreeWidgetItem* node) const {
    int index = 0;
    for (QTreeWidgetItemIterator it(classTree); *it != nullptr; ++it, ++index) {
        if (*it == node) return index;
    }
    return -1;
}

// The inverse of absoluteIndex. A position past the end gives null: with 8 nodes, 7 is the last
// one and 8 gives null.
QTreeWidgetItem* TFrameClassification::nodeAt(int absoluteIndex) const {
    QTreeWidgetItemIterator it(classTree);
    for (int i = 0; i < absoluteIndex && *it != nullptr; ++i) ++it;
    return *it;
}

// The label index is compared for label nodes only; for the other kinds, which occur once each,
// callers pass -1.
QTreeWidgetItem* TFrameClassification::findNode(NodeKind kind, int label) const {
    for (QTreeWidgetItemIterator it(classTree); *it != nullptr; ++it) {
        if (nodeKind(**it) == kind && (kind != kLabel || nodeLabel(**it) == label)) return *it;
    }
    return nullptr;
}

void TFrameClassification::showClassPanel(bool shown) { panelClass->setVisible(shown); }

// A grid id of 7 is passed on as 7, while 0 and negative ids become kNoClass, so the gallery does
// not take them for the unclassified or the false beats.
int TFrameClassification::galleryClassOfGrid() const {
    const int id = classDisplay->getSelectedClassId();
    return id >= 1 ? id : TBeatSelectionDisplay::kNoClass;
}

// Carries the tree's choice to the other two columns. Unclassified and false beats form one class
// each, so the grid is emptied and hidden and the gallery gets 0 or -1 directly.
void TFrameClassification::classTreeChange() {
    const QTreeWidgetItem* node = classTree->currentItem();
    if (node == nullptr || classification == nullptr) return;
    const NodeKind kind = nodeKind(*node);
    if (kind == kUnclassified || kind == kFalseBeats) {
        classDisplay->setSelectedTypeLabel(kNoLabel);
        showClassPanel(false);
        beatsDisplay->setSelectedClassId(kind == kUnclassified ? 0 : -1);
    } else {
        classDisplay->setSelectedTypeLabel(
            kind == kLabel ? classification->getLabel(nodeLabel(*node)) : std::string());
        // Must follow the change of the grid's type, because galleryClassOfGrid reads the class
        // the grid has selected now.
        beatsDisplay->setSelectedClassId(galleryClassOfGrid());
        showClassPanel(true);
    }
    updateClassStatus();
    updateBeatStatus();
}

// Only the gallery and its status follow a choice in the grid; the tree node and the grid's own
// status describe the type, which has not changed.
void TFrameClassification::classDisplaySelectClass() {
    beatsDisplay->setSelectedClassId(galleryClassOfGrid());
    updateBeatStatus();
}

void TFrameClassification::beatsDisplaySelectBeat() {
    // Stored before the callback runs, because the listener gets only the page as sender and reads
    // the id from it.
    selectedBeatId = beatsDisplay->getSelectedBeatId();
    if (OnSelectBeat) OnSelectBeat(this);
}

// Takes the type from the grid, not from the tree, so the line describes what the grid shows.
// While the grid is hidden its type is kNoLabel and the line, in the same panel, is not seen.
void TFrameClassification::updateClassStatus() {
    if (classification == nullptr) return;
    const std::string& label = classDisplay->getSelectedTypeLabel();
    const int groups = classification->countClasses(label);
    const int beats = classification->countBeats(label);
    const std::string text =
        label.empty() ? fillPrintfTemplate(
                            translate("Todas las morfologías  (%i grupos, %i latidos en total)"),
                            {platform::formatInt(groups), platform::formatInt(beats)})
                      : countText("Morfologías de tipo: %s  (%i grupos, %i latidos en total)",
                                  label, groups, beats);
    statusClass->setText(qtText::toQString(text));
}

// An id that is neither -1 nor 0 and names no existing class leaves the text empty, which clears
// the line.
void TFrameClassification::updateBeatStatus() {
    if (classification == nullptr) return;
    const int id = beatsDisplay->getSelectedClassId();
    std::string text;
    if (id == -1) {
        text = countText("Falsos latidos  (%i latidos)",
                         classification->getDeletedClass()->getBeatCount());
    } else if (id == 0) {
        text = countText("Latidos no clasificados  (%i latidos)",
                         classification->getUnclassifiedClass()->getBeatCount());
    } else if (const TBeatClass* cls = id >= 1 ? classification->getClass(id) : nullptr) {
        text = fillPrintfTemplate(translate("Grupo de latidos de morfología: %s  (%i latidos)"),
                                  {cls->getLabel(), platform::formatInt(cls->getBeatCount())});
    }
    statusBeats->setText(qtText::toQString(text));
}

// Ignores case and returns the first match. The result is the same index that label nodes carry,
// so findNode can use it. The classification must be set.
int TFrameClassification::labelIndexOf(const std::string& label) const {
    for (int i = 0; i < classification->getLabelCount(); ++i) {
        if (sameIgnoringCase(classification->getLabel(i), label)) return i;
    }
    return -1;
}

// Sets the columns directly instead of going through the tree's handler. selectedBeatId is left
// alone: it holds the last beat picked in the gallery, not one shown from outside.
void TFrameClassification::selectBeat(int beatId) {
    TBeat beat;
    if (study == nullptr || study->beats == nullptr || !study->beats->getBeat(beatId, beat)) return;
    const platform::WaitCursor wait;
    // If the tree's signal got through, classTreeChange would replace the gallery's class with the
    // one the grid had selected before.
    const QSignalBlocker treeBlocker(classTree), gridBlocker(classDisplay),
        galleryBlocker(beatsDisplay);
    const int c = beat.classId;
    // The root is the fallback: it stays chosen when the class is not found or its label is not in
    // the list.
    QTreeWidgetItem* node = findNode(kClassified, -1);
    if (c <= 0) {
        classDisplay->setSelectedTypeLabel(kNoLabel);
        showClassPanel(false);
        // Class 0 leads to the unclassified node and a negative class to the false beats.
        node = findNode(c == 0 ? kUnclassified : kFalseBeats, -1);
    } else {
        showClassPanel(true);
        if (const TBeatClass* cls = classification->getClass(c)) {
            classDisplay->setSelectedTypeLabel(cls->getLabel());
            const int label = labelIndexOf(cls->getLabel());
            if (label >= 0) node = findNode(kLabel, label);
        }
    }
    classTree->setCurrentItem(node);
    classDisplay->setSelectedClassId(c);
    classDisplay->showSelection();
    // Class and beat have to match, since galleryBeatId ignores a selected beat that the gallery's
    // class does not hold.
    beatsDisplay->setSelectedClassId(c);
    beatsDisplay->setSelectedBeatId(beatId);
    beatsDisplay->showSelection();
    updateClassStatus();
    updateBeatStatus();
}

// The selected id can outlive its membership, for instance after an edit has moved the beat to
// another class. Checking the member list keeps the single-beat actions from working on a beat
// that the gallery's class no longer contains.
int TFrameClassification::galleryBeatId() const {
    const TBeatClass* shown = beatsDisplay->getSelectedClass();
    const int id = beatsDisplay->getSelectedBeatId();
    if (shown == nullptr || id < 0) return -1;
    const std::vector<int>& members = shown->getBeatIds();
    return std::find(members.begin(), members.end(), id) != members.end() ? id : -1;
}

// Only gathers the state; the rules are in ClassificationEnabling::of. The beat id is the checked
// one, so a selected beat outside the shown class counts as -1, no beat.
ClassificationEnabling TFrameClassification::enabling() const {
    using Focus = ClassificationEnabling::Focus;
    ClassificationEnabling::Selection s;
    s.focus = beatsDisplay->hasFocus()   ? Focus::Gallery
              : classDisplay->hasFocus() ? Focus::Grid
                                         : Focus::Elsewhere;
    s.galleryClassId = beatsDisplay->getSelectedClassId();
    s.galleryBeatId = galleryBeatId();
    s.gridClassId = classDisplay->getSelectedClassId();
    s.galleryMarks = beatsDisplay->getMultipleSelectionCount();
    return ClassificationEnabling::of(s);
}

// The states hold for the moment of the call and do not follow later selections, so both popup
// handlers call this first. A submenu is enabled through its menuAction, its entry in the parent
// menu.
void TFrameClassification::updateActions() {
    const ClassificationEnabling e = enabling();
    miReclassifyBeat->menuAction()->setEnabled(e.reclassifyBeat);
    miReclassifyClass->menuAction()->setEnabled(e.reclassifyClass);
    ActionDeleteBeat->setEnabled(e.deleteBeat);
    ActionUndeleteBeat->setEnabled(e.undeleteBeat);
    ActionDeleteGroup->setEnabled(e.deleteGroup);
}

// Refilled from scratch for each opening because subclass labels can be added in between. With no
// classification the menu stays empty.
void TFrameClassification::fillLabelMenu(QMenu& menu, void (TFrameClassification::*click)(int)) {
    menu.clear();
    if (classification == nullptr) return;
    for (int i = 0; i < classification->getLabelCount(); ++i) {
        QString caption = qtText::toQString(classification->getLabel(i));
        // A single ampersand in a menu text marks a shortcut letter and is not shown, so "A&B" is
        // passed as "A&&B".
        QAction* item = menu.addAction(caption.replace('&', "&&"));
        item->setData(i);
        // The index and the handler are captured by value, because the click comes long after this
        // loop has ended.
        connect(item, &QAction::triggered, this,
                [this, click, i] { platform::guardSlot([&] { (this->*click)(i); }); });
    }
}

void TFrameClassification::popupBeatPopup() {
    updateActions();
    fillLabelMenu(*miReclassifyBeat, &TFrameClassification::miReclassifyBeatClick);
}

void TFrameClassification::popupClassPopup() {
    updateActions();
    fillLabelMenu(*miReclassifyClass, &TFrameClassification::miReclassifyClassClick);
}

// Marked beats take precedence over the selected one, which is used only when nothing is marked. A
// negative class id, such as that of the false beats, stops the edit before anything is read.
void TFrameClassification::miReclassifyBeatClick(int labelIndex) {
    if (study == nullptr || beatsDisplay->getSelectedClassId() < 0) return;
    const std::string label = classification->getLabel(labelIndex);
    const platform::WaitCursor wait;
    const std::vector<int> marked = beatsDisplay->getMultipleSelectionBeats();
    if (marked.empty()) {
        const int id = galleryBeatId();
        if (id >= 0) study->reclassifyBeat(id, label, true);
        return;
    }
    study->reclassifyBeats(marked, label);
    // The marks are dropped after the edit, so the next command does not act on the same beats
    // again.
    beatsDisplay->clearMultipleSelection();
}

// Follows the same precedence for whole classes: the marked ones, or the grid's selected class
// when none is marked.
void TFrameClassification::miReclassifyClassClick(int labelIndex) {
    if (study == nullptr) return;
    const std::string label = classification->getLabel(labelIndex);
    const platform::WaitCursor wait;
    const std::vector<int> marked = classDisplay->getMultipleSelectionClasses();
    if (marked.empty()) {
        study->reclassifyClass(classDisplay->getSelectedClassId(), label);
        return;
    }
    study->reclassifyClasses(marked, label);
    classDisplay->clearMultipleSelection();
}

bool TFrameClassification::confirm(const std::string& text) const {
    return platform::userPrompt().askYesNo(text);
}

// The question is asked only for marked beats and names their number; a single selected beat is
// deleted without one. False beats, class -1, are turned away at the start.
void TFrameClassification::ActionDeleteBeatExecute() {
    if (study == nullptr || beatsDisplay->getSelectedClassId() < 0) return;
    const std::vector<int> marked = beatsDisplay->getMultipleSelectionBeats();
    if (!marked.empty() &&
        !confirm(countText("Se eliminarán %i latido(s) seleccionado(s). ¿Continuar?",
                           static_cast<int>(marked.size()))))
        return;
    // Set after the question, so the wait cursor does not show while the user is deciding.
    const platform::WaitCursor wait;
    if (marked.empty()) {
        const int id = galleryBeatId();
        if (id >= 0) study->deleteBeat(id, true);
        return;
    }
    study->deleteBeats(marked);
    beatsDisplay->clearMultipleSelection();
}

// Joins the members in the order of the classes given and skips ids that name no class. Class 3
// with beats 10 and 12 and class 5 with beat 11 give 10, 12, 11, so the result need not be sorted.
std::vector<int> TFrameClassification::memberIds(const std::vector<int>& classIds) const {
    std::vector<int> ids;
    for (int classId : classIds) {
        const TBeatClass* cls = classification->getClass(classId);
        if (cls != nullptr)
            ids.insert(ids.end(), cls->getBeatIds().begin(), cls->getBeatIds().end());
    }
    return ids;
}

// Deletes a group by deleting its beats, so the study gets beat ids and no class ids. The question
// comes in every case and its wording depends on whether classes are marked.
void TFrameClassification::ActionDeleteGroupExecute() {
    if (study == nullptr) return;
    const std::vector<int> marked = classDisplay->getMultipleSelectionClasses();
    if (!confirm(translate(
            marked.empty()
                ? "Se eliminarán todos los latidos del grupo seleccionado. ¿Continuar?"
                : "Se eliminarán todos los latidos de los grupos seleccionados. ¿Continuar?")))
        return;
    const platform::WaitCursor wait;
    // The ids are copied first: a class emptied by the edit is deleted with it.
    const std::vector<int> ids =
        memberIds(marked.empty() ? std::vector<int>{classDisplay->getSelectedClassId()} : marked);
    // The list is empty when the selected id names no class, and then the study is not called.
    if (!ids.empty()) study->deleteBeats(ids);
    if (!marked.empty()) classDisplay->clearMultipleSelection();
}

// Works on the single selected beat and does not look at marked ones. With no valid beat in the
// gallery nothing happens.
void TFrameClassification::ActionUndeleteBeatExecute() {
    if (study == nullptr) return;
    const int id = galleryBeatId();
    if (id < 0) return;
    const platform::WaitCursor wait;
    study->undeleteBeat(id, true);
}

void TFrameClassification::ActionAddSubclassExecute() {
    if (classification == nullptr) return;
    TSubclassDraft draft;
    // Cancelling the dialog leaves the labels and the tree as they were.
    if (!reviewDialogs().createSubclass(draft)) return;
    classification->addSubtypeLabel(draft.typeIndex, draft.subtypeLabel);
    // The label is added to the classification directly and not through the study, so the tree is
    // rebuilt here instead of waiting for a notification. Its width is fitted afterwards, as the
    // new text may be the longest.
    updateClassTree();
    fitTreePanel();
    // A new label node can push the nodes after it down by one, so a remembered position may now
    // mean another node. The root is at 0 in any case.
    classTree->setCurrentItem(nodeAt(0));
}
