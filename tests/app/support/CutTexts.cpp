#include "app/support/CutTexts.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

void check(const QWidget& widget, const QString& text, std::vector<std::string>& found) {
    if (text.isEmpty() || !widget.isVisibleTo(widget.window())) return;
    const QSize needed = widget.minimumSizeHint();
    if (widget.width() >= needed.width() && widget.height() >= needed.height()) return;
    found.push_back(QString("\"%1\" %2x%3 < %4x%5")
                        .arg(text)
                        .arg(widget.width())
                        .arg(widget.height())
                        .arg(needed.width())
                        .arg(needed.height())
                        .toStdString());
}

}  // namespace

std::vector<std::string> cutTexts(const QWidget& window) {
    std::vector<std::string> found;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            if (!label->wordWrap()) check(*label, label->text(), found);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            check(*button, button->text(), found);
        }
    }
    return found;
}
