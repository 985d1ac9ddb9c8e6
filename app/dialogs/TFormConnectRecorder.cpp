/*
 * Builds a small modal prompt whose connection line is read from the database at each showing, not
 * when the dialog is made. The constructor lays out and translates the controls, then showEvent
 * calls FormShow, so the database must outlive the dialog.
 */
#include "app/dialogs/TFormConnectRecorder.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/dialogs/RecorderDevices.h"
#include "app/settings/DialogParts.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"

TFormConnectRecorder::TFormConnectRecorder(THolterDatabase& database, QWidget* parent)
    : ModalForm(parent), database(database) {
    setWindowTitle(QStringLiteral("Conectar grabadora"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Conecte la grabadora de Ravovu a la PC."), this));
    labelDevice = new QLabel(QStringLiteral("Conexión: ..."), this);
    platform::keepUntranslated(labelDevice);
    layout->addWidget(labelDevice);
    auto* ready = new QLabel(QStringLiteral("Presione <Aceptar> cuando esté listo."), this);
    // QLabel's automatic detection could take "<Aceptar>" for a rich-text tag and hide it, so
    // plain text is forced.
    ready->setTextFormat(Qt::PlainText);
    layout->addWidget(ready);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    connect(btOK, &QPushButton::clicked, this,
            [this] { done(platform::dialogCode(platform::ModalResult::Ok)); });
    setMinimumWidth(320);
    platform::translateWidgetTree(this);
}

void TFormConnectRecorder::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    // Spontaneous show events come from the window system, such as on restoring a minimized
    // window; they must not reset the dialog.
    if (!event->spontaneous()) FormShow();
}

void TFormConnectRecorder::FormShow() {
    labelDevice->setText(connectionLineText(database));
    btOK->setFocus();
}
