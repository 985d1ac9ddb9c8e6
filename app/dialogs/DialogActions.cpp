/*
 * Builds actions with guarded handlers, and buttons that mirror an action, so that a dialog can
 * enable, rename or trigger a command in one place.
 */
#include "app/dialogs/DialogActions.h"

#include <QAction>
#include <QPushButton>
#include <utility>

#include "platform/qt/guard/SlotGuard.h"

namespace dialogActions {

QAction* guarded(const char* caption, QWidget* owner, std::function<void()> handler) {
    auto* action = new QAction(QString::fromUtf8(caption), owner);
    // The owner is also the connection's context, so the handler is no longer called once the
    // owner is gone.
    QObject::connect(action, &QAction::triggered, owner,
                     [handler = std::move(handler)] { platform::guardSlot(handler); });
    return action;
}

QPushButton* buttonFor(QAction* action, QWidget* owner) {
    auto* button = new QPushButton(action->text(), owner);
    // In a QDialog push buttons are auto-default, and Enter could then trigger the action by
    // accident.
    button->setAutoDefault(false);
    button->setEnabled(action->isEnabled());
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    // changed reports later changes only, which is why the text and the enabled state are also
    // copied once above.
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setEnabled(action->isEnabled());
        button->setText(action->text());
    });
    return button;
}

}  // namespace dialogActions
