#pragma once

#include <QWidget>
#include <array>
#include <functional>

class QAction;
class QToolButton;

// The "Ver canales" buttons of the ECG pages: three toggles on the actions
// "Canal 1" to "Canal 3", which the pages also put in their context menus.
// The display stays the owner of the visibility; updateActions() mirrors it
// into the actions (run before a menu opens and after each toggle).
class TChannelButtons : public QWidget {
public:
    using Getter = std::function<bool(int channel)>;
    using Setter = std::function<void(int channel, bool visible)>;

    TChannelButtons(QWidget* parent, Getter getVisible, Setter setVisible);

    void updateActions();
    // Channels the recording lacks cannot be toggled; mirrors the display too.
    void setChannelCount(int count);
    QAction* action(int channel) const { return actions[channel]; }

    std::array<QAction*, 3> actions{};
    std::array<QToolButton*, 3> buttons{};

private:
    void toggle(int channel);

    Getter getVisible;
    Setter setVisible;
};
