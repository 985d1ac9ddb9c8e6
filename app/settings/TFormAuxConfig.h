#pragma once

#include <string>
#include <vector>

#include "app/dialogs/ModalForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// Editor of a titled pick list: add, edit, delete and reorder entries. On
// Aceptar the entries replace the caller's list (not owned) and the result is
// 1 when an entry is selected (the caller's pick), else 2. Callers scope one
// editor to one use.
class TFormAuxConfig : public ModalForm {
    Q_OBJECT
public:
    explicit TFormAuxConfig(QWidget* parent = nullptr);
    TFormAuxConfig(QWidget* parent, const std::string& title, std::vector<std::string>& list);

    std::vector<std::string>* targetList = nullptr;
    std::string editMode;  // "acAdd" or "acEdit" of the last edit started

    // The selected row, or -1.
    int selectedIndex() const;

    void FormShow();
    void lbAuxTableClick();
    void acEditExecute(const std::string& action);
    void acEditUpdate();
    void sbCheckClick();
    void sbCancelClick();
    void btDeleteClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void btOKClick();

    QLabel* lAuxName;
    QListWidget* lbAuxTable;
    QLineEdit* edAuxItem;
    QPushButton* btAdd;
    QPushButton* btEdit;
    QPushButton* btDelete;
    QToolButton* sbCheck;
    QToolButton* sbCancel;
    QToolButton* SpeedButton1;
    QToolButton* SpeedButton2;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void swapWith(int neighbour);
    bool editing() const;
};
