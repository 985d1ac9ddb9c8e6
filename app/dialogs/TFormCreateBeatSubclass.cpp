/*
 * Collects a basic beat type and a subtype label, and closes with Ok only when the label has
 * visible text. FormShow refills the type list and empties the label at each showing the program
 * makes; btOKClick copies the controls into the public members. Those members change even when the
 * label is refused, so they count only after Ok.
 */
#include "app/dialogs/TFormCreateBeatSubclass.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/settings/DialogParts.h"
#include "model/TBeatClassification.h"
#include "platform/qt/guard/SlotGuard.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/qt/windows/WidgetTranslation.h"
#include "platform/qtcore/QtText.h"

TFormCreateBeatSubclass::TFormCreateBeatSubclass(QWidget* parent) : ModalForm(parent) {
    setWindowTitle(QStringLiteral("Nueva subclase de latidos"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cbType = new QComboBox(this);
    platform::keepUntranslated(cbType);
    edSubtype = new QLineEdit(this);
    edSubtype->setMaxLength(maxSubtypeLength);
    form->addRow(QStringLiteral("Tipo"), cbType);
    form->addRow(QStringLiteral("Subtipo"), edSubtype);
    layout->addLayout(form);
    auto buttons = dialogParts::addOkCancel(*this, *layout);
    btOK = buttons.ok;
    btCancel = buttons.cancel;
    connect(btOK, &QPushButton::clicked, this,
            platform::guarded(this, &TFormCreateBeatSubclass::btOKClick));
    platform::translateWidgetTree(this);
}

void TFormCreateBeatSubclass::showEvent(QShowEvent* event) {
    ModalForm::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TFormCreateBeatSubclass::FormShow() {
    cbType->clear();
    // The model gives no count: the first empty label ends the list. Types are added from 0
    // without gaps, so a row's index is the type number that btOKClick stores.
    for (int type = 0;; ++type) {
        std::string label = TBeatClassification::getBasicTypeLabel(type);
        if (label.empty()) break;
        cbType->addItem(qtText::toQString(label));
    }
    cbType->setCurrentIndex(0);
    edSubtype->clear();
}

void TFormCreateBeatSubclass::btOKClick() {
    typeIndex = cbType->currentIndex();
    QString text = edSubtype->text();
    // Trimmed of blanks and control characters, as a label must show.
    while (!text.isEmpty() && text.front().unicode() <= 0x20) text.remove(0, 1);
    while (!text.isEmpty() && text.back().unicode() <= 0x20) text.chop(1);
    // The 32-character limit applies to the typed text, before trimming: "  ab " is stored as
    // "ab", and a text of blanks alone becomes empty and is refused below.
    subtypeLabel = qtText::toStdString(text);
    if (subtypeLabel.empty()) {
        dialogParts::refuseField(edSubtype, "Debe ingresar una etiqueta de subtipo");
        return;
    }
    done(platform::dialogCode(platform::ModalResult::Ok));
}
