/*
 * Dialog base without the title bar's help button, whose reject, Escape included, ends with result
 * 2 instead of Qt's usual 0.
 */
#include "app/ModalForm.h"

ModalForm::ModalForm(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void ModalForm::reject() { done(2); }
