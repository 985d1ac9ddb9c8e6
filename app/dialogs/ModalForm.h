#pragma once

#include <QDialog>

// Base of the program's modal dialogs: Escape and the close box end the dialog
// with 2 ("cancelled"), as every caller expects, instead of QDialog's 0.
class ModalForm : public QDialog {
    Q_OBJECT
public:
    explicit ModalForm(QWidget* parent = nullptr);

    void reject() override;
};
