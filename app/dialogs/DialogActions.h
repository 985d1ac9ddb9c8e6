#pragma once

#include <functional>

class QAction;
class QPushButton;
class QWidget;

// Actions of the record dialogs and the buttons bound to them.
namespace dialogActions {

// An action with the (Spanish source) caption whose handler runs behind the
// exception boundary: an error is shown, never thrown into the event loop.
QAction* guarded(const char* caption, QWidget* owner, std::function<void()> handler);

// A button that triggers the action and follows its enabled state and text.
QPushButton* buttonFor(QAction* action, QWidget* owner);

}  // namespace dialogActions
