#pragma once

#include <QList>
#include <QWidget>

// The parts of a window that must stay in sight while a notice is shown
// inside it (the percent of long work, under the notice of a wait for a
// folder): a notice is placed beside them, never over them. UI thread only.
namespace platform::keptInSight {

void mark(QWidget& part);
// The parts of `window` marked and shown.
QList<QWidget*> partsOf(const QWidget& window);

}  // namespace platform::keptInSight
