/*
 * Collects the captions of a window's descendant widgets that have less room than their text
 * needs. cutTexts chooses the needed size by widget type and check compares it with the widget's
 * current size, so the window must be laid out first. Check boxes and radio buttons are
 * QAbstractButtons too, so their casts have to come before the general button case, which measures
 * the bare text and would leave out the indicator.
 */
#include "app/support/CutTexts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>

namespace {

void check(const QWidget& widget, const QString& text, QSize needed,
           std::vector<std::string>& found) {
    // Visibility is judged relative to the window, so a window not yet shown can be examined,
    // while widgets hidden inside it are passed over.
    if (text.isEmpty() || !widget.isVisibleTo(widget.window())) return;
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
            if (!label->wordWrap()) check(*label, label->text(), label->minimumSizeHint(), found);
        } else if (const auto* box = qobject_cast<const QCheckBox*>(widget)) {
            check(*box, box->text(), box->minimumSizeHint(), found);
        } else if (const auto* radio = qobject_cast<const QRadioButton*>(widget)) {
            check(*radio, radio->text(), radio->minimumSizeHint(), found);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
            // A push or tool button's style may ask for more than its text
            // needs (a minimum width); only the text counts here.
            const QFontMetrics metrics(button->font());
            // The ampersand marks the shortcut key and takes no room of its own.
            const QString shown = QString(button->text()).remove('&');
            check(*button, button->text(),
                  QSize(metrics.horizontalAdvance(shown) + 6, metrics.height()), found);
        }
    }
    return found;
}
