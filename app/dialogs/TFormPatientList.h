#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class THolterDatabase;
class TFormPatientData;

// The modal dialog "Lista de pacientes": every patient of the database by
// number, surname, name and hospital ID; creates, edits and deletes patients
// through the patient record dialog and hands the chosen patient back (valid
// after ModalResult::Ok). Sorting is always ascending; a refill shows the table
// order again.
class TFormPatientList : public QDialog {
    Q_OBJECT

public:
    TFormPatientList(THolterDatabase& database, TFormPatientData& patientForm,
                     QWidget* parent = nullptr);

    int patientId = 0;
    QString patientName, patientSurname, patientHospitalID;
    int sortColumn = 0;

    void fillPatientList();
    void formShow();

    // Handlers, public so that tests drive them as the user would.
    void actionOK();
    void actionNew();
    void actionEdit();
    void actionDelete();
    void listPatientsColumnClick(int column);

    QTreeWidget* listPatients;
    QAction *ActionOK, *ActionCancel, *ActionNew, *ActionEdit, *ActionDelete;
    QPushButton *btOK, *btCancel, *Button3, *Button4, *Button5;

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int selectedNumber() const;
    void updateActions();

    THolterDatabase& database;
    TFormPatientData& patientForm;
};
