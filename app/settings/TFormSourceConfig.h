#pragma once

#include "app/dialogs/ModalForm.h"

class QComboBox;
class QPushButton;
class QRadioButton;
class THolterDatabase;

// "Origen de la grabación": how the recorder is connected, stored in
// "adquisition/source" as "USB" or "Memory card" (the parallel-port choice is
// hidden but still shown and kept when the setting holds "LPT1"/"LPT2").
class TFormSourceConfig : public ModalForm {
    Q_OBJECT
public:
    explicit TFormSourceConfig(THolterDatabase& database, QWidget* parent = nullptr);

    void FormShow();
    void rbUSBPortClick();
    void rbMemoryCardClick();
    void rbLPTPortClick();
    void btOKClick();
    void btCancelClick();

    QRadioButton* rbUSBPort;
    QRadioButton* rbMemoryCard;
    QRadioButton* rbLPTPort;
    QComboBox* cbLPTPort;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    THolterDatabase& database;
};
