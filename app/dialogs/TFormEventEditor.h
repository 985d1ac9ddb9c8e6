#pragma once

#include <filesystem>
#include <string>

#include "app/dialogs/EventDescriptionHistory.h"
#include "app/dialogs/ModalForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// "Guardar evento": the start, length, description and report flag of one
// event. Callers write the public members before every show and read them
// after ModalResult::Ok; the dialog never touches a study. Start times are naive
// date-times (days since 1899-12-30), so no daylight-saving shift enters the
// bounds. New descriptions go into the history file in the database folder.
class TFormEventEditor : public ModalForm {
    Q_OBJECT
public:
    explicit TFormEventEditor(QWidget* parent = nullptr);

    double recordingStart = 0;
    int recordingLength = 0;
    double eventStart = 0;
    int eventLength = 0;
    std::string eventText;
    bool showInReport = false;
    std::filesystem::path historyFolder;

    // Loads the controls from the members and the history file.
    void FormShow();
    // Validates and, when everything holds, stores and closes with 1.
    void btOKClick();

    QComboBox* comboHistorial;
    QLineEdit* edStartTime;
    QLineEdit* edLength;
    QCheckBox* checkReport;
    QPushButton* btOK;
    QPushButton* btCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool readStart();
    bool startWithinRecording();
    bool readLength();
    void rememberDescription();
    void showHistory();
    std::string formatStart(double value) const;
    std::filesystem::path historyPath() const;

    EventDescriptionHistory history;
};
