/*
 * Turns off the context help button and makes rejection end with the Cancel code.
 */
#include "app/dialogs/ModalForm.h"

#include "platform/qt/windows/ModalResult.h"
ModalForm::ModalForm(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void ModalForm::reject() { done(platform::dialogCode(platform::ModalResult::Cancel)); }
