/*
 * Builds three checkable channel actions with a tool button each and keeps their check marks equal
 * to the visibility that the getter reports.
 */
#include "views/TChannelButtons.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

const char* const kCaptions[] = {"Canal 1", "Canal 2", "Canal 3"};
const char* const kButtonTexts[] = {"1°", "2°", "3°"};

}  // namespace

TChannelButtons::TChannelButtons(QWidget* parent, Getter getVisible, Setter setVisible)
    : QWidget(parent), getVisible(std::move(getVisible)), setVisible(std::move(setVisible)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QString::fromUtf8("Ver canales"), this));
    for (int i = 0; i < 3; ++i) {
        actions[i] = new QAction(QString::fromUtf8(kCaptions[i]), this);
        // A tool button shows its action's icon text, while a menu shows the full caption.
        actions[i]->setIconText(QString::fromUtf8(kButtonTexts[i]));
        actions[i]->setCheckable(true);
        // triggered comes from user activation, not from setChecked, so updateActions cannot call
        // back into toggle.
        connect(actions[i], &QAction::triggered, this, [this, i] { toggle(i); });
        buttons[i] = new QToolButton(this);
        buttons[i]->setDefaultAction(actions[i]);
        buttons[i]->setAutoRaise(true);
        QFont bold = buttons[i]->font();
        bold.setBold(true);
        buttons[i]->setFont(bold);
        layout->addWidget(buttons[i]);
    }
}

void TChannelButtons::updateActions() {
    for (int i = 0; i < 3; ++i) actions[i]->setChecked(getVisible(i));
}

void TChannelButtons::setChannelCount(int count) {
    for (int i = 0; i < 3; ++i) actions[i]->setEnabled(i < count);
    updateActions();
}

void TChannelButtons::toggle(int channel) {
    // The new state is derived from the getter, not from the check mark Qt has just flipped;
    // updateActions then shows what was really set.
    setVisible(channel, !getVisible(channel));
    updateActions();
}
