#pragma once

#include <string>
#include <vector>

#include "app/dialogs/ModalForm.h"

class QComboBox;
class QPushButton;
class THolterDatabase;

// "Lenguaje": the language of the application texts ("language/application")
// and of the report ("language/report"), chosen among the languages that
// have a catalogue of the text domain. Entry 0 of each list is the system's
// language (an empty code). The lists are built once, in the application
// language of the start.
class TFormLanguageConfig : public ModalForm {
    Q_OBJECT
public:
    explicit TFormLanguageConfig(THolterDatabase& database, QWidget* parent = nullptr);

    void FormShow();
    void btOKClick();
    void btCancelClick();

    QComboBox* cbAppLanguage;
    QComboBox* cbReportLanguage;
    std::vector<std::string> appLanguageCodes;     // parallel to cbAppLanguage
    std::vector<std::string> reportLanguageCodes;  // parallel to cbReportLanguage
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    THolterDatabase& database;
};
