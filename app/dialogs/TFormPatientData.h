#pragma once

#include <QDialog>
#include <array>

#include "model/THolterDatabase.h"

class QLineEdit;

// The modal dialog "Datos del paciente": the eleven shown texts of one patient
// record, for a new patient (empty edits) or an existing one. Nothing is
// validated; "Aceptar" copies the edits into `patientData` and ends with 1,
// "Cancelar" ends with 2 and leaves the record as it was.
class TFormPatientData : public QDialog {
    Q_OBJECT

public:
    explicit TFormPatientData(QWidget* parent = nullptr);

    bool newPatientMode = false;
    THolterDatabase::PatientData patientData;

    void formShow();
    void btOKClick();

    QLineEdit *edName, *edSurname, *edGender, *edBirthDate, *edPersonID, *edHospitalID;
    QLineEdit *edSocialSecurity, *edAddress, *edCity, *edState, *edPhoneNumber;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QLineEdit*, 11> edits{};  // in tab order
};
