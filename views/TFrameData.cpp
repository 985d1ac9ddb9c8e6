/*
 * Shows one beat's data as an expanded tree, built from a node structure that beatDataTree derives
 * from the study. Both a newly selected beat and a beat edit end in updateView, which rebuilds
 * everything from shownBeatId. That id is kept apart from the study, so either may be set first.
 */
#include "views/TFrameData.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/THolterStudy.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"
#include "views/BeatDataTree.h"
#include "views/StudyObserving.h"
#include "views/TBeatsChangedObserver.h"

namespace {

void addChildren(QTreeWidgetItem& item, const BeatDataNode& node) {
    for (const BeatDataNode& child : node.children) {
        // Constructing the item with its parent already inserts it, and the parent then owns it.
        auto* childItem = new QTreeWidgetItem(&item, {qtText::toQString(child.text)});
        addChildren(*childItem, child);
    }
}

}  // namespace

TFrameData::TFrameData(QWidget* parent) : QWidget(parent) {
    ToolBar1 = new QWidget(this);
    ToolBar1->setFixedHeight(29);
    ToolBar1->setAutoFillBackground(true);
    ToolBar1->setBackgroundRole(QPalette::Button);
    treeData = new QTreeWidget(this);
    treeData->setHeaderHidden(true);
    treeData->setRootIsDecorated(false);
    treeData->setIndentation(19);
    treeData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeData->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ToolBar1);
    column->addWidget(treeData, 1);
    platform::keepUntranslated(treeData);  // beat values, channel names and labels
    platform::translateWidgetTree(this);
}

TFrameData::~TFrameData() { detachStudy(); }

void TFrameData::setStudy(THolterStudy* newStudy) {
    // Must come before the new observer is assigned, which destroys the old one the previous study
    // was given.
    detachStudy();
    study = newStudy;
    observer = std::make_unique<TBeatsChangedObserver>([this] { updateView(); });
    study->addObserver(observer.get());
}

void TFrameData::detachStudy() { stopObserving(study, observer.get()); }

void TFrameData::selectBeat(int beatId) {
    // Edits to the shown beat therefore refresh through the observer's updateView, not through
    // here.
    if (shownBeatId == beatId) return;
    shownBeatId = beatId;
    updateView();
}

void TFrameData::updateView() {
    treeData->clear();
    // Clearing comes first, so a missing study, beat or tree leaves an empty panel, not stale
    // values.
    if (study == nullptr || !shownBeatId) return;
    const std::optional<BeatDataNode> tree = beatDataTree(*study, *shownBeatId);
    if (!tree) return;
    treeData->setUpdatesEnabled(false);
    auto* root = new QTreeWidgetItem(treeData, {qtText::toQString(tree->text)});
    addChildren(*root, *tree);
    // Expanding needs the children in place, so it follows addChildren.
    treeData->expandAll();
    treeData->scrollToItem(root, QAbstractItemView::PositionAtTop);
    treeData->setUpdatesEnabled(true);
}
