#include "app/dialogs/TArchiveProgress.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/wait/KeptInSight.h"
#include "platform/qtcore/QtText.h"

namespace {

constexpr int kPanelWidth = 320;

}  // namespace

TArchiveProgress::TArchiveProgress(QWidget& host, const std::string& doing)
    : panel(new QFrame(&host)) {
    panel->setObjectName("panelArchiveProgress");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(2);
    panel->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(new QLabel(qtText::toQString(doing), panel));
    percentBar = new QProgressBar(panel);
    percentBar->setRange(0, 100);
    percentBar->setValue(0);
    percentBar->setFormat(QStringLiteral("%p%"));
    layout->addWidget(percentBar);
    panel->setFixedWidth(std::min(kPanelWidth, host.width()));
    panel->adjustSize();
    panel->move(host.rect().center() - panel->rect().center());
    platform::keptInSight::mark(*panel);
    panel->show();
    panel->raise();
    // A child just shown is painted only once the events posted to it are
    // delivered; those of the panel run nothing of the program's.
    QCoreApplication::sendPostedEvents(panel, 0);
    panel->repaint();
}

TArchiveProgress::~TArchiveProgress() { delete panel; }

void TArchiveProgress::archiveProgress(int percent) {
    if (panel == nullptr) return;
    // The bar repaints itself at once for every value it shows; with its
    // updates off it only takes the value, and turning them on asks for a
    // paint, which the windows' painter makes at its pace (BusyWindow.h).
    percentBar->setUpdatesEnabled(false);
    percentBar->setValue(percent);
    percentBar->setUpdatesEnabled(true);
}
