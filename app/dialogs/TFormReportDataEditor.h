#pragma once

#include <string>
#include <vector>

#include "app/dialogs/ModalForm.h"

class QPushButton;
class QTableWidget;
class THolterReportData;

// "Modificación de datos del informe": the 66 report values a physician may
// replace with text of his own, one row each (description, stored text).
// Showing fills the rows from the report data; "Aceptar" stores every
// non-blank cell (trimmed), removes the key of every blank one and saves the
// report data, then closes with 1 (also when the save failed: the values are
// in memory and the report shows them). Other keys are never touched.
class TFormReportDataEditor : public ModalForm {
    Q_OBJECT
public:
    explicit TFormReportDataEditor(QWidget* parent = nullptr);

    void setReportData(THolterReportData* data) { reportData = data; }
    // Throws EFormError without report data.
    void FormShow();
    void btOKClick();

    QTableWidget* dataGrid;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    THolterReportData* reportData = nullptr;
    std::vector<std::string> rowKeys;
};
