/*
 * Lays out a card with a title and four buttons, then ties each button to a command. The
 * constructor leaves the captions empty; bind fills them and connects both ways, the action's
 * changes refreshing the button and a click triggering the action. setMenuKeys refreshes the same
 * captions, and may come before or after bind.
 */
#include "app/shell/TFrameHome.h"

#include <QAction>
#include <QCommandLinkButton>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"

namespace {

// Note, button and action of the same index belong together, so a change of order here needs the
// same change in bind.
const char* const kNotes[4] = {
    "Crea un nuevo estudio a partir de una grabación",
    "Abre un estudio existente para revisión/edición",
    "Permite archivar estudios, recuperar estudios archivados y eliminar estudios",
    "Salir de la aplicación"};

QLabel* titleLabel(const char* text, int pointSize, bool bold, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    label->setStyleSheet(QStringLiteral("color: #5a6470;"));
    return label;
}

}  // namespace

TFrameHome::TFrameHome(QWidget* parent) : QWidget(parent) {
    auto* outer = new QGridLayout(this);
    auto* card = new QFrame(this);
    card->setObjectName("Panel");
    card->setFrameStyle(QFrame::Box | QFrame::Plain);
    card->setFixedSize(500, 375);
    // The selector names the card by its object name, so the background rule does not spread to
    // the labels and buttons in it.
    card->setStyleSheet(QStringLiteral("#Panel { background: #f4f6f8; }"));
    outer->addWidget(card, 0, 0, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 20, 24, 20);
    auto* title = titleLabel("Reridavo Zuvoru", 22, true, card);
    platform::keepUntranslated(title);
    layout->addWidget(title);
    layout->addWidget(
        titleLabel("Sistema de Monitoreo ECG ambulatorio de 3 canales ", 10, false, card));
    layout->addSpacing(12);
    for (int i = 0; i < 4; ++i) {
        buttons[i] = new QCommandLinkButton(card);
        buttons[i]->setDescription(QString::fromUtf8(kNotes[i]));
        layout->addWidget(buttons[i]);
    }
    layout->addStretch();
}

// Expects four actions that are not null, and a single call: connections of an earlier call are
// not undone, so a click would trigger the old action too.
void TFrameHome::bind(QAction* fileNew, QAction* fileOpen, QAction* fileOrganizer,
                      QAction* fileExit) {
    QAction* actions[4] = {fileNew, fileOpen, fileOrganizer, fileExit};
    // Each button follows its action: caption, tool tip, enabled state.
    for (int i = 0; i < 4; ++i) {
        bound[i] = actions[i];
        showCaption(i);
        connect(actions[i], &QAction::changed, buttons[i], [this, i] { showCaption(i); });
        connect(buttons[i], &QCommandLinkButton::clicked, actions[i], &QAction::trigger);
    }
}

void TFrameHome::setMenuKeys(const QString& keys) {
    menuKeys = keys;
    for (int i = 0; i < 4; ++i)
        if (bound[i] != nullptr) showCaption(i);
}

void TFrameHome::showCaption(int index) {
    const QAction* action = bound[index];
    // Works on a copy, so the action keeps its accelerator in the menus. With menuKeys "av", a
    // caption whose accelerator is 'a' loses the marker and one with 'n' keeps it. The comparison
    // is case-sensitive.
    QString caption = action->text();
    const QChar key = qtText::acceleratorOf(caption);
    if (!key.isNull() && menuKeys.contains(key))
        caption.remove(qtText::acceleratorPosition(caption), 1);
    buttons[index]->setText(caption);
    if (!action->icon().isNull()) buttons[index]->setIcon(action->icon());
    buttons[index]->setToolTip(action->toolTip());
    buttons[index]->setEnabled(action->isEnabled());
}
