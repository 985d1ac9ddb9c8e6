#pragma once

#include <functional>
#include <string>

#include "app/dialogs/ModalForm.h"
#include "model/HeadingData.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class THolterDatabase;

// "Datos institucionales": the report letterheads (the database's heading
// list) and the seven "institution/" settings of the default one. Every
// accepted change rewrites the whole table at once through `saveTable`; the
// dialog itself only closes with 2 ("Cerrar").
class TFormInstitutionDataConfig : public ModalForm {
    Q_OBJECT
public:
    TFormInstitutionDataConfig(THolterDatabase& database, std::function<void()> saveTable,
                               QWidget* parent = nullptr);

    bool adding = false;

    void FormShow();
    void lvHeadingsSelectItem();
    void btAddClick();
    void btEditClick();
    void btDefaultClick();
    void btDelClick();
    void btOKClick();
    void btCancelClick();
    void Button1Click();
    void Button2Click();
    void memoDataChange();

    // True while the edit panel is active.
    bool editMode() const;

    QTreeWidget* lvHeadings;
    QPushButton* btAdd;
    QPushButton* btDefault;
    QPushButton* btDel;
    QPushButton* btEdit;
    QLineEdit* editInstitutionName;
    QLineEdit* editDepartment;
    QPlainTextEdit* memoData;
    QLineEdit* editLogo;
    QLabel* imgLogo;
    QLineEdit* editSign;
    QLabel* imgSign;
    QCheckBox* cbSign;
    QPushButton* btOK;
    QPushButton* btCancel;
    QPushButton* btClose;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildList(QWidget* panel);
    void buildEditPanel(QWidget* panel);
    QLineEdit* pictureRow(QWidget* panel, const char* caption, const char* size, QLabel*& image,
                          QPushButton*& chooser);
    void setEditMode(bool on);
    void enableRowButtons();
    void clearFields();
    void showRecord(const HeadingData& record);
    HeadingData recordFromFields() const;
    void writeRow(QTreeWidgetItem* item, const HeadingData& record);
    HeadingData rowRecord(const QTreeWidgetItem* item) const;
    void writeSettings(const HeadingData& record);
    void storeTable();
    void choosePicture(QLineEdit* path, QLabel* image);
    std::string memoLine(int index) const;

    THolterDatabase& database;
    std::function<void()> saveTable;
    QWidget* listPanel;
    QWidget* editPanel;
    bool trimmingMemo = false;
};

// Shows the picture of `path` in `image`, or hides `image` when the file is
// missing or cannot be read as a picture.
void previewPicture(QLabel* image, const std::string& path);
