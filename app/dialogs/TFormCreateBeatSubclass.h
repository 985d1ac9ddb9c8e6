#pragma once

#include <string>

#include "app/dialogs/ModalForm.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "Nueva subclase de latidos": one of the basic beat types and a subtype
// label of at most 32 characters. Result Ok with `typeIndex` and a non-empty
// `subtypeLabel`; every show starts from the first type and an empty label.
class TFormCreateBeatSubclass : public ModalForm {
    Q_OBJECT
public:
    static constexpr int maxSubtypeLength = 32;

    explicit TFormCreateBeatSubclass(QWidget* parent = nullptr);

    int typeIndex = 0;
    std::string subtypeLabel;

    void FormShow();
    void btOKClick();

    QComboBox* cbType;
    QLineEdit* edSubtype;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;
};
