#pragma once

#include "app/dialogs/ModalForm.h"

class QCheckBox;
class QPushButton;
class QRadioButton;
class THolterDatabase;

// "Filtros de ECG": the display filters "filter/baseline" and "filter/noise"
// that the ECG page applies to 250 Hz recordings.
class TFormFilterConfig : public ModalForm {
    Q_OBJECT
public:
    explicit TFormFilterConfig(THolterDatabase& database, QWidget* parent = nullptr);

    void FormShow();
    void checkFilterClick();
    void btOKClick();
    void btCancelClick();

    QCheckBox* checkBaseline;
    QCheckBox* checkFilter;
    QRadioButton* rbNotch50hz;
    QRadioButton* rbNotch60hz;
    QRadioButton* rbLowpass35hz;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    THolterDatabase& database;
};
