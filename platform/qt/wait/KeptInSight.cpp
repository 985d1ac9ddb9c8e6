/*
 * Keeps each mark on the widget itself as a dynamic property, found by searching the window, so no
 * list needs upkeep.
 */
#include "platform/qt/wait/KeptInSight.h"

#include <QVariant>

namespace platform::keptInSight {
namespace {

constexpr char kProperty[] = "keptInSight";

}  // namespace

void mark(QWidget& part) { part.setProperty(kProperty, true); }

QList<QWidget*> partsOf(const QWidget& window) {
    QList<QWidget*> parts;
    // Searches descendants at every depth, but not `window` itself, even if marked.
    for (QWidget* part : window.findChildren<QWidget*>())
        if (part->isVisible() && part->property(kProperty).toBool()) parts.append(part);
    return parts;
}

}  // namespace platform::keptInSight
