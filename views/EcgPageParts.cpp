/*
 * Builds the pieces the ECG pages have in common: the pacemaker finder, the tool bar row and the
 * layout of bar over display.
 */
#include "views/EcgPageParts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "model/TPacemakerFinder.h"
#include "model/TSignal.h"

std::unique_ptr<TPacemakerFinder> makePacemakerFinder(TSignal* signal) {
    if (!signal->getPacemaker()) return nullptr;
    return std::make_unique<TPacemakerFinder>(signal, signal->getMarkerValue());
}

void stackPage(QWidget* page, QWidget* bar, QWidget* display, TChannelButtons& channels) {
    for (QAction* action : channels.actions) display->addAction(action);
    // Under this policy Qt makes the context menu from the widget's own actions, which is why they
    // are added to the display.
    display->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    // The stretch factor gives the display the spare height.
    column->addWidget(display, 1);
    channels.updateActions();
}

QHBoxLayout* toolBarRow(QWidget* bar, TChannelButtons* channels) {
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(channels);
    return row;
}
