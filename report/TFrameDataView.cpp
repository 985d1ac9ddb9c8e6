/*
 * Shows a study's summary as a three-level tree: one root, a node for each section and a leaf for
 * each row of text. Setting a study registers the panel as its observer, and either of the study's
 * change notices then leads to the same full rebuild. The destructor ends that registration, so
 * the study must still exist when the panel is destroyed.
 */
#include "report/TFrameDataView.h"

#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/THolterStudy.h"
#include "platform/qtcore/QtText.h"
#include "report/StudySummary.h"

TFrameDataView::TFrameDataView(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QToolBar(this);
    toolbar->setFixedHeight(25);
    treeDataView = new QTreeWidget(this);
    treeDataView->header()->hide();
    // A narrow panel scrolls sideways rather than cutting the figures off.
    treeDataView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treeDataView->header()->setStretchLastSection(false);
    treeDataView->setIndentation(19);
    treeDataView->setRootIsDecorated(false);
    treeDataView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(toolbar);
    layout->addWidget(treeDataView, 1);
    setMinimumWidth(185);
}

TFrameDataView::~TFrameDataView() {
    if (study != nullptr) study->removeObserver(this);
}

void TFrameDataView::setStudy(THolterStudy* newStudy) {
    // The old study is left before the pointer changes, so the panel is registered with at most
    // one study, and setting the same one again does not register it twice.
    if (study != nullptr) study->removeObserver(this);
    study = newStudy;
    if (study == nullptr) return;
    study->addObserver(this);
    updateView();
}

void TFrameDataView::updateView() {
    if (study == nullptr) return;
    // Painting is held back until the tree is complete, so clearing and refilling it does not
    // flicker.
    treeDataView->setUpdatesEnabled(false);
    treeDataView->clear();
    auto* root = new QTreeWidgetItem({qtText::toQString(report::StudySummary::rootTitle())});
    treeDataView->addTopLevelItem(root);
    for (const auto& section : report::StudySummary::sections(*study)) {
        auto* node = new QTreeWidgetItem(root, {qtText::toQString(section.title)});
        for (const std::string& row : section.rows)
            new QTreeWidgetItem(node, {qtText::toQString(row)});
    }
    // The rebuilt nodes start collapsed, so they are opened again after each refill.
    treeDataView->expandAll();
    treeDataView->scrollToItem(root, QAbstractItemView::PositionAtTop);
    treeDataView->setUpdatesEnabled(true);
}

void TFrameDataView::beatsChanged(THolterStudy*) { updateView(); }

void TFrameDataView::resultsChanged(THolterStudy*) { updateView(); }
