/*
 * Builds the button row that settings dialogs share and handles their text fields: a refused field
 * gets its message first, and the focus and selection once that call returns.
 */
#include "app/settings/DialogParts.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "platform/qt/windows/IUserPrompt.h"
#include "platform/qt/windows/ModalResult.h"
#include "platform/text/Translation.h"

namespace dialogParts {

OkCancel addOkCancel(QDialog& dialog, QBoxLayout& layout) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    OkCancel buttons{new QPushButton(QStringLiteral("Aceptar"), &dialog),
                     new QPushButton(QStringLiteral("Cancelar"), &dialog)};
    buttons.ok->setDefault(true);
    buttons.ok->setAutoDefault(true);
    row->addWidget(buttons.ok);
    row->addWidget(buttons.cancel);
    layout.addLayout(row);
    // The dialog is also the connection's context object, so the captured reference is not used
    // after the dialog is destroyed.
    QObject::connect(buttons.cancel, &QPushButton::clicked, &dialog, [&dialog] {
        dialog.done(platform::dialogCode(platform::ModalResult::Cancel));
    });
    return buttons;
}

void refuseField(QWidget* field, const std::string& msgid) {
    refuseFieldWithText(field, platform::translate(msgid));
}

void refuseFieldWithText(QWidget* field, const std::string& text) {
    platform::userPrompt().information(text);
    field->setFocus();
    // A combo box has a line edit only when it is editable; other widgets just take the focus.
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

}  // namespace dialogParts

namespace dialogParts {

void setLimitedText(QLineEdit* edit, const QString& text, int limit) {
    // The maximum is set before the text because QLineEdit cuts text to it: with limit 127, a text
    // of 130 characters sets 130 and one of 5 sets 127.
    edit->setMaxLength(std::max<int>(limit, static_cast<int>(text.size())));
    edit->setText(text);
}

}  // namespace dialogParts
